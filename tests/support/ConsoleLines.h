// The installer's console lines that every installation scenario expects in
// the same form, and the joining of expected parts into one list.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// "Installing <dir>\<name>" for each name, in order.
std::vector<std::string> InstallingLines(const std::string& dir, const std::vector<std::string>& names);
// "Rollback: removing previously created <dir>\<name>" for each name, in
// order; an empty name stands for the directory itself.
std::vector<std::string> RollbackLines(const std::string& dir, const std::vector<std::string>& names);
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts);

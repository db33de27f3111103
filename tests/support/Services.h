// Services as a test sees them through the Service Control Manager: whether
// one exists, what it runs, and its removal, so that every test can leave the
// machine without the services it caused.
#pragma once

#include <string>

// Stops and deletes a service; absent is fine. Waits until the SCM no longer
// knows the name, so the next test can create it again.
void RemoveServiceIfPresent(const std::string& name);
bool ServiceExists(const std::string& name);
// The service's binary path; empty when it does not exist.
std::string ServiceBinaryPath(const std::string& name);

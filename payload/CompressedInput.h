// The compressed bytes of a payload stream after its header, as the decoder
// consumes them: either a span held in memory, or a range of a file read
// block by block. The installer reads its own payload from its program file
// rather than through the loaded image: the image's pages that hold the
// payload are then never touched, and nothing of the compressed stream stays
// resident in the process once it has been decoded.
#pragma once

#include "rudaz/Handles.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// Contract: Available hands out the bytes not yet consumed (refilling from
// the file once the current block is used up); Consume moves past some of
// them. A read failure throws InstallError "ReadFile() failed: ...", and a
// file that ends before the range does too.
class CompressedInput {
public:
    CompressedInput(const BYTE* bytes, std::size_t size);
    CompressedInput(RIDez::UniqueFile file, std::size_t size);
    CompressedInput(const CompressedInput&) = delete;
    CompressedInput& operator=(const CompressedInput&) = delete;

    // At least one byte while any are left; count 0 at the end.
    const BYTE* Available(std::size_t& count);
    void Consume(std::size_t count);
    // Whether the bytes come from a file (and not from memory).
    bool ReadsFromFile() const { return static_cast<bool>(m_file); }
    // Every byte not consumed yet, read or not.
    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_next) + m_unread; }

private:
    void ReadBlock();

    RIDez::UniqueFile m_file;
    std::unique_ptr<BYTE[]> m_block;
    const BYTE* m_next;
    const BYTE* m_end;
    std::size_t m_unread;  // bytes of the range still in the file
};

// The payload resource's bytes after the header, read from the program file
// that holds them when that file can be opened and shows the same bytes
// where the image's section table places them; otherwise read in place.
std::unique_ptr<CompressedInput> OpenResourceBody(HMODULE module, const BYTE* data, std::size_t size,
                                                  std::size_t headerSize);

// A payload resource of the program, its decoding started: the resource's
// bytes, the compressed input they are read from and the decoding ahead of
// whoever takes the chunks.
#pragma once

#include "payload/CompressedInput.h"
#include "payload/LzmaAloneDecoder.h"
#include "payload/Resources.h"

#include <windows.h>

#include <memory>

struct StartedPayload {
    ResourceData resource;
    std::unique_ptr<CompressedInput> body;
    std::unique_ptr<LzmaStreamDecoding> decoding;  // declared last: it reads from body
};

// Starts decoding the "BINARY" resource `resourceId` of the program, read
// from the program file where it can be (OpenResourceBody). Throws what
// GetResourceData, ReadLzmaAloneHeader and LzmaStreamDecoding throw.
std::unique_ptr<StartedPayload> StartPayloadDecoding(WORD resourceId);

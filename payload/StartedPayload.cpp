/*
 * Fetches the resource, checks its header, opens the input just past that header and starts the
 * decoding over it, in that order.
 */
#include "payload/StartedPayload.h"

std::unique_ptr<StartedPayload> StartPayloadDecoding(WORD resourceId)
{
    std::unique_ptr<StartedPayload> started(new StartedPayload);
    started->resource = GetResourceData(resourceId, "BINARY");
    // Called for what it throws, before the input is opened.
    ReadLzmaAloneHeader(started->resource.data, started->resource.size);
    started->body = OpenResourceBody(GetModuleHandleA(nullptr), started->resource.data, started->resource.size,
                                     LzmaHeaderSize);
    started->decoding.reset(new LzmaStreamDecoding(started->resource.data, *started->body));
    return started;
}

/*
 * Lets the static Claim reach, through one file-level pointer, a decoding that Start began on the
 * living object, so that object need not be passed along.
 */
#include "actions/EarlyPayloadDecoding.h"
#include "installer/common/Unthrowing.h"

namespace {

EarlyPayloadDecoding* g_current = nullptr;

}  // namespace

EarlyPayloadDecoding::EarlyPayloadDecoding() { g_current = this; }

EarlyPayloadDecoding::~EarlyPayloadDecoding() { g_current = nullptr; }

void EarlyPayloadDecoding::Start(WORD resourceId)
{
    try {
        m_started = StartPayloadDecoding(resourceId);
        m_resourceId = resourceId;
    } catch (...) {
        // The writer starts it again at its step, and reports the failure there.
        LogCaught("EarlyPayloadDecoding::Start", std::current_exception());
        m_started.reset();
    }
}

std::unique_ptr<StartedPayload> EarlyPayloadDecoding::Claim(WORD resourceId)
{
    if (!g_current || !g_current->m_started || g_current->m_resourceId != resourceId)
        return nullptr;
    // The move empties m_started, so a second Claim gets null and the destructor has nothing left
    // to stop.
    return std::move(g_current->m_started);
}

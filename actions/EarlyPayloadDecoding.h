// The package's decoding, started as soon as a run knows it is going to
// install: the checks, the lock, the replaced site's removal and the rest
// of what comes before the files then take no time beside the decoding,
// which fills its dictionary meanwhile. Nothing observable moves: every
// chunk is still taken, every line written and every failure reported where
// the files are written.
#pragma once

#include "payload/StartedPayload.h"

#include <windows.h>

#include <memory>

// Contract: Start begins decoding resource `resourceId` unless that fails,
// in which case nothing is started and the failure is left to the writer of
// the files, which meets it again and reports it. Claim hands the started
// decoding of that resource over, once; null when none was started. The
// destructor stops a decoding that was never claimed. At most one object
// at a time.
class EarlyPayloadDecoding {
public:
    EarlyPayloadDecoding();
    ~EarlyPayloadDecoding();
    EarlyPayloadDecoding(const EarlyPayloadDecoding&) = delete;
    EarlyPayloadDecoding& operator=(const EarlyPayloadDecoding&) = delete;

    void Start(WORD resourceId);
    static std::unique_ptr<StartedPayload> Claim(WORD resourceId);

private:
    WORD m_resourceId = 0;
    std::unique_ptr<StartedPayload> m_started;
};

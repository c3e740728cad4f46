// The audit log and its head as found on disk (or in an export someone
// hands over): the chain check must take any bytes, and a log whose own
// head it is checks whole.
#include "FuzzInput.h"
#include "device/AuditChain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int which = in.Byte();
    const QByteArray bytes = in.Rest();
    const std::optional<AuditHead> parsed = AuditHead::Parse(bytes.left(90));
    const AuditChain::Result result = AuditChain::Check(bytes, which & 1 ? parsed : std::nullopt);
    FUZZ_CHECK(result.ok == result.problem.isEmpty());
    FUZZ_CHECK(result.line >= 0 && result.line <= result.lines + 1);
    const AuditChain::Result own = AuditChain::Check(bytes, AuditChain::HeadOf(bytes));
    // With its own head only the chain can disagree, never the head.
    FUZZ_CHECK(own.ok || (own.line >= 1 && own.line <= own.lines));
    FUZZ_CHECK(AuditHead::Parse(AuditChain::HeadOf(bytes).Text()) == AuditChain::HeadOf(bytes));
    return 0;
}

#pragma once
// The numbers a voucher can carry. pzGL keeps a voucher's number as a small integer, and the
// database refuses one above 32767 in words of its own that tell the user nothing. So every
// place that makes a number (typed in the voucher window, proposed for a new voucher, moved
// up to make room, copied, imported, generated at period end, given by a renumbering) holds
// it to this range first, refuses before anything is written, and says so naming the range.
#include <cstdint>
#include <stdexcept>
#include <string>

constexpr int kFirstVoucherNumber = 1;
constexpr int kLastVoucherNumber = 32767;

// What each refusal says first; the place that refuses adds what it could not do.
inline constexpr const char* kVoucherNumberRange = "凭证号必须在 1～32767 之间！";

inline bool VoucherNumberFits(int64_t number) {
    return number >= kFirstVoucherNumber && number <= kLastVoucherNumber;
}

// Raised by a run that makes numbers without stopping to ask (a renumbering, the vouchers
// generated at period end) when a number would leave the range. Its text is the message a
// box shows: the range, a blank line, then Detail, what could not be done; a log writes the
// two on lines of their own. Nothing of the run is written: the caller's transaction goes
// back, or the caller takes out what the run wrote.
class VoucherNumbersFull : public std::runtime_error {
public:
    explicit VoucherNumbersFull(const std::string& detail)
        : std::runtime_error(std::string(kVoucherNumberRange) + "\n\n" + detail), detail_(detail) {}
    const std::string& Detail() const { return detail_; }

private:
    std::string detail_;
};

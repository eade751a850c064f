#pragma once
// The up-down control (TUpDown) of the period fields: the window layer's where it offers
// one, the voucher window's otherwise; both step a year or a month within a range and tell
// each step (clicked) and the release (mouseUp).
#if __has_include("platform/vcl/UpDown.h")
#include "platform/vcl/UpDown.h"
#else
#include "vouchers/ui/TUpDown.h"
#endif

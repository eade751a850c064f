#include "core/ProgressWindow.h"

#include <algorithm>

namespace {

class SilentProgress : public ProgressWindow {
public:
    void setTitle(const std::string&) override {}
    void setBarVisible(int, bool) override {}
    void setBar(int bar, int minimum, int maximum, int step, int pos, bool) override {
        Bar& b = at(bar);
        // std::clamp needs low <= high, hence the max for a reversed range.
        b = {minimum, maximum, step, std::clamp(pos, minimum, std::max(minimum, maximum))};
    }
    void setPosition(int bar, int pos) override {
        Bar& b = at(bar);
        b.pos = std::clamp(pos, b.min, std::max(b.min, b.max));
    }
    int position(int bar) const override { return bars_[bar == 2 ? 1 : 0].pos; }
    void stepIt(int bar) override {
        Bar& b = at(bar);
        b.pos += b.step;
        // Wraps instead of stopping at the end: in 0..100 with step 30, 90 becomes 120 and then
        // 20.
        if (b.pos > b.max) b.pos = b.min + (b.pos - b.max);
    }
    void showNow() override {}

private:
    struct Bar {
        int min = 0, max = 100, step = 10, pos = 0;
    };
    Bar bars_[2];
    Bar& at(int bar) { return bars_[bar == 2 ? 1 : 0]; }
};

std::function<std::unique_ptr<ProgressWindow>()>& maker() {
    static std::function<std::unique_ptr<ProgressWindow>()> m;
    return m;
}

}  // namespace

std::unique_ptr<ProgressWindow> OpenProgressWindow() {
    if (maker()) return maker()();
    return std::make_unique<SilentProgress>();
}

void SetProgressWindowMaker(std::function<std::unique_ptr<ProgressWindow>()> m) {
    maker() = std::move(m);
}

// The message boxes of a test's fake: each dismissed as soon as it is shown,
// or, with holdMessages, left open with what follows it waiting in pending
// until DismissMessage (the last one shown first).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace duplora::test {

struct HeldMessages {
    bool holdMessages = false;
    std::vector<std::function<void()>> pending;

    void Open(std::function<void()> then) { pending.push_back(std::move(then)); }
    void DismissUnlessHeld() {
        if (!holdMessages) {
            DismissMessage();
        }
    }
    void DismissMessage() {
        std::function<void()> then = std::move(pending.back());
        pending.pop_back();
        then();
    }
};

} // namespace duplora::test

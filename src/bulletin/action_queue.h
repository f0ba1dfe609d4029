#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace bulletin {

// Runs one action that waits for pages at a time. An action asked for while
// an earlier one still waits starts once that one has finished, so every
// click still reads the page as often as it always did, and the reads of two
// clicks never interleave: the server sees them in the order of the clicks.
class ActionQueue {
public:
    // An action calls finished once it is done; never calling it (its
    // context went) leaves the queue waiting, which only happens as its
    // owner goes too.
    using Action = std::function<void(std::function<void()> finished)>;

    void run(Action action) {
        m_waiting.push_back(std::move(action));
        if (!m_running)
            startNext();
    }
    bool busy() const { return m_running; }

private:
    void startNext() {
        if (m_waiting.empty())
            return;
        m_running = true;
        Action action = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Counted once, however many copies of it are called.
        action([this, done = std::make_shared<bool>(false)] {
            if (std::exchange(*done, true))
                return;
            m_running = false;
            startNext();
        });
    }

    std::deque<Action> m_waiting;
    bool m_running = false;
};

} // namespace bulletin

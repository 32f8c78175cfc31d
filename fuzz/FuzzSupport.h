#pragma once

// What every fuzz target shares: an input reader, a check that stops the run with a message, and
// the application object for the targets that need widgets.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

/// Stops the run when an invariant does not hold; libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace fuzz {

/// Reads an input from the front; past its end every read gives zeros.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    size_t remaining() const { return empty() ? 0 : m_size - m_pos; }
    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    template <typename T> T value() {
        T v{};
        unsigned char raw[sizeof(T)] = {};
        for (auto& b : raw)
            b = byte();
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

/// Makes the application object once (offscreen, with a private, empty configuration folder), for
/// the targets that create windows or read the settings store.
void ensureApplication();

} // namespace fuzz

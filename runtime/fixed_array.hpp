#pragma once
#include <array>
#include <cstddef>

#include "runtime/errors.hpp"

namespace rt {

// A fixed-size array with the platform's declared bounds (for example 1 to 3) whose
// every access is checked: an index outside the bounds is a subscript error.
template <class T, int Lower, int Upper>
class FixedArray {
    static_assert(Upper >= Lower);

public:
    static constexpr int lower = Lower;
    static constexpr int upper = Upper;

    T& operator()(int i) { return items_[offset(i)]; }
    const T& operator()(int i) const { return items_[offset(i)]; }
    void fill(const T& v) { items_.fill(v); }
    bool operator==(const FixedArray&) const = default;

private:
    static std::size_t offset(int i) {
        if (i < Lower || i > Upper) throw SubscriptError();
        return static_cast<std::size_t>(i - Lower);
    }
    std::array<T, Upper - Lower + 1> items_{};
};

// Two dimensions, each with its bounds, checked.
template <class T, int Lower1, int Upper1, int Lower2, int Upper2>
class FixedArray2 {
public:
    T& operator()(int i, int j) { return items_[offset(i, j)]; }
    const T& operator()(int i, int j) const { return items_[offset(i, j)]; }
    bool operator==(const FixedArray2&) const = default;

private:
    static constexpr int kCols = Upper2 - Lower2 + 1;
    static std::size_t offset(int i, int j) {
        if (i < Lower1 || i > Upper1 || j < Lower2 || j > Upper2) throw SubscriptError();
        return static_cast<std::size_t>((i - Lower1) * kCols + (j - Lower2));
    }
    std::array<T, (Upper1 - Lower1 + 1) * kCols> items_{};
};

}  // namespace rt

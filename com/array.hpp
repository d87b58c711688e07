#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/errors.hpp"

namespace com {

// A platform array: one or two dimensions, each with its own lower bound (0 unless
// declared otherwise), holding doubles or strings. Two-dimensional arrays are stored
// with the first index varying slowest: element (i, j) of a data table is row i,
// column j. Every access is bounds-checked and fails with a subscript error.
class Array {
public:
    enum class Kind { Double, String };

    Array() = default;

    // One dimension, indices lower..upper (upper = lower - 1 gives no element).
    static Array doubles(int lower, int upper) { return Array(Kind::Double, {lower}, {upper}); }
    static Array strings(int lower, int upper) { return Array(Kind::String, {lower}, {upper}); }
    // Two dimensions: first index lower1..upper1, second lower2..upper2.
    static Array doubles(int lower1, int upper1, int lower2, int upper2) {
        return Array(Kind::Double, {lower1, lower2}, {upper1, upper2});
    }
    static Array strings(int lower1, int upper1, int lower2, int upper2) {
        return Array(Kind::String, {lower1, lower2}, {upper1, upper2});
    }
    static Array fromDoubles(const std::vector<double>& v) {
        Array a = doubles(0, static_cast<int>(v.size()) - 1);
        a.d_ = v;
        return a;
    }
    static Array fromStrings(const std::vector<std::string>& v) {
        Array a = strings(0, static_cast<int>(v.size()) - 1);
        a.s_ = v;
        return a;
    }

    Kind kind() const { return kind_; }
    int rank() const { return static_cast<int>(lower_.size()); }
    // Dimension numbers count from 1, as the platform's LBound and UBound do.
    int lbound(int dim = 1) const { checkDim(dim); return lower_[dim - 1]; }
    int ubound(int dim = 1) const { checkDim(dim); return lower_[dim - 1] + extent_[dim - 1] - 1; }
    std::size_t size() const { return kind_ == Kind::Double ? d_.size() : s_.size(); }
    bool empty() const { return size() == 0; }

    double& d(int i) { return d_[offset1(i, Kind::Double)]; }
    double d(int i) const { return d_[offset1(i, Kind::Double)]; }
    double& d(int i, int j) { return d_[offset2(i, j, Kind::Double)]; }
    double d(int i, int j) const { return d_[offset2(i, j, Kind::Double)]; }
    std::string& s(int i) { return s_[offset1(i, Kind::String)]; }
    const std::string& s(int i) const { return s_[offset1(i, Kind::String)]; }
    std::string& s(int i, int j) { return s_[offset2(i, j, Kind::String)]; }
    const std::string& s(int i, int j) const { return s_[offset2(i, j, Kind::String)]; }

    // Raw storage in index order (row by row for two dimensions).
    const std::vector<double>& doubleData() const { return d_; }
    std::vector<double>& doubleData() { return d_; }
    const std::vector<std::string>& stringData() const { return s_; }
    std::vector<std::string>& stringData() { return s_; }

    // Keeps the elements whose indices survive; new ones are zero or empty. For two
    // dimensions only the last dimension may change, as on the platform.
    void redimPreserve(int upper) {
        if (rank() == 1) {
            const int n = upper - lower_[0] + 1;
            if (n < 0) throw rt::SubscriptError();
            extent_[0] = n;
            if (kind_ == Kind::Double) d_.resize(static_cast<std::size_t>(n), 0.0);
            else s_.resize(static_cast<std::size_t>(n));
            return;
        }
        const int rows = extent_[0], oldCols = extent_[1], cols = upper - lower_[1] + 1;
        if (cols < 0) throw rt::SubscriptError();
        Array grown(kind_, lower_, {lower_[0] + rows - 1, upper});
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < std::min(oldCols, cols); ++j) {
                const std::size_t from = static_cast<std::size_t>(i) * oldCols + j;
                const std::size_t to = static_cast<std::size_t>(i) * cols + j;
                if (kind_ == Kind::Double) grown.d_[to] = d_[from];
                else grown.s_[to] = s_[from];
            }
        *this = std::move(grown);
    }

    bool operator==(const Array&) const = default;

private:
    Array(Kind kind, std::vector<int> lower, std::vector<int> upper) : kind_(kind), lower_(std::move(lower)) {
        std::size_t n = 1;
        extent_.clear();  // the member's default describes the empty default array only
        for (std::size_t k = 0; k < lower_.size(); ++k) {
            const int e = upper[k] - lower_[k] + 1;
            if (e < 0) throw rt::SubscriptError();
            extent_.push_back(e);
            n *= static_cast<std::size_t>(e);
        }
        if (kind_ == Kind::Double) d_.assign(n, 0.0);
        else s_.assign(n, std::string());
    }
    void checkDim(int dim) const {
        if (dim < 1 || dim > rank()) throw rt::SubscriptError();
    }
    void checkKind(Kind k) const {
        if (k != kind_) throw rt::TypeMismatchError();
    }
    std::size_t offset1(int i, Kind k) const {
        checkKind(k);
        if (rank() != 1) throw rt::SubscriptError();
        const int o = i - lower_[0];
        if (o < 0 || o >= extent_[0]) throw rt::SubscriptError();
        return static_cast<std::size_t>(o);
    }
    std::size_t offset2(int i, int j, Kind k) const {
        checkKind(k);
        if (rank() != 2) throw rt::SubscriptError();
        const int oi = i - lower_[0], oj = j - lower_[1];
        if (oi < 0 || oi >= extent_[0] || oj < 0 || oj >= extent_[1]) throw rt::SubscriptError();
        return static_cast<std::size_t>(oi) * static_cast<std::size_t>(extent_[1]) + static_cast<std::size_t>(oj);
    }

    Kind kind_ = Kind::Double;
    std::vector<int> lower_{0};
    std::vector<int> extent_{0};
    std::vector<double> d_;
    std::vector<std::string> s_;
};

}  // namespace com

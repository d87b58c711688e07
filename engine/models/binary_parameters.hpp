#pragma once
// The binary parameters of an activity model: n x n tables (row-major, zero diagonal) of
// a_ij, b_ij and, for NRTL, alpha_ij. Some pairs may be deferred: their values are made
// the first time a calculation needs the pair. A pair without a fitted set is regressed
// from UNIFAC, which costs far more than the rest of making a package, and a diagram of two
// components of a large package needs one of its pairs at most.
//
// A deferred pair's values are a pure function of the data: whichever thread asks first
// makes them, once (the others wait for it), and every copy and subset of the model sees
// the same values. So the model stays immutable to its callers; only the moment at which
// the work is done moves.
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace engine {

class BinaryParameters {
public:
    // The values of one pair (i, j): tables (i, j) get aij, bij, tables (j, i) aji, bji, and
    // alpha both (when the tables have an alpha).
    struct Pair {
        double aij = 0, bij = 0, aji = 0, bji = 0, alpha = 0;
    };
    using Maker = std::function<Pair()>;

    // a, b: n x n; alpha: n x n, or empty for a model without one.
    BinaryParameters(int n, std::vector<double> a, std::vector<double> b, std::vector<double> alpha);
    BinaryParameters(const BinaryParameters&) = delete;
    BinaryParameters& operator=(const BinaryParameters&) = delete;

    // Defers the pair (i, j), i != j: `make` gives its values when a calculation first
    // needs them. Only while the table is being set up, before any other call.
    void defer(int i, int j, Maker make);

    int size() const { return n_; }
    bool hasAlpha() const { return !alpha_.empty(); }

    // Makes every deferred pair among `components` (package positions); safe from any
    // thread. The values of those pairs may be read afterwards.
    void require(std::span<const int> components) const;
    // Makes every deferred pair; then the whole tables may be read.
    void requireAll() const;

    // The tables. An entry of a deferred pair holds its value only after require().
    const double* a() const { return a_.data(); }
    const double* b() const { return b_.data(); }
    const double* alpha() const { return alpha_.data(); }

    // The tables of the listed components, in that order (their pairs made first), as a new
    // table without deferred pairs.
    std::shared_ptr<const BinaryParameters> subset(std::span<const int> components) const;

    // How many pairs were deferred, and how many of them have been made so far.
    int deferredPairs() const { return static_cast<int>(deferred_.size()); }
    int madePairs() const { return made_.load(std::memory_order_acquire); }

private:
    struct Deferred {
        int i = 0, j = 0;
        Maker make;
        std::once_flag once;
    };
    void make(Deferred& d) const;

    int n_;
    // Written only for a deferred pair, once, under its flag; read after that flag.
    mutable std::vector<double> a_, b_, alpha_;
    mutable std::deque<Deferred> deferred_;  // once_flag cannot move: a deque keeps each in place
    std::vector<int> deferredIndex_;         // n x n: the pair's entry in deferred_, or -1
    mutable std::atomic<int> made_{0};
    mutable std::atomic<bool> complete_{true};  // no deferred pair is left to make
};

}  // namespace engine

#include "engine/models/binary_parameters.hpp"

#include <stdexcept>

namespace engine {

BinaryParameters::BinaryParameters(int n, std::vector<double> a, std::vector<double> b, std::vector<double> alpha)
    : n_(n),
      a_(std::move(a)),
      b_(std::move(b)),
      alpha_(std::move(alpha)),
      deferredIndex_(static_cast<std::size_t>(n * n), -1) {
    const auto cells = static_cast<std::size_t>(n * n);
    if (a_.size() != cells || b_.size() != cells || (!alpha_.empty() && alpha_.size() != cells))
        throw std::invalid_argument("binary parameters: the tables must be n x n");
}

void BinaryParameters::defer(int i, int j, Maker make) {
    if (i == j || i < 0 || j < 0 || i >= n_ || j >= n_) throw std::invalid_argument("binary parameters: no such pair");
    Deferred& d = deferred_.emplace_back();
    d.i = i;
    d.j = j;
    d.make = std::move(make);
    const int at = static_cast<int>(deferred_.size()) - 1;
    deferredIndex_[static_cast<std::size_t>(i * n_ + j)] = at;
    deferredIndex_[static_cast<std::size_t>(j * n_ + i)] = at;
    complete_.store(false, std::memory_order_relaxed);
}

void BinaryParameters::make(Deferred& d) const {
    std::call_once(d.once, [&] {
        const Pair p = d.make();
        const auto ij = static_cast<std::size_t>(d.i * n_ + d.j), ji = static_cast<std::size_t>(d.j * n_ + d.i);
        a_[ij] = p.aij;
        b_[ij] = p.bij;
        a_[ji] = p.aji;
        b_[ji] = p.bji;
        if (hasAlpha()) alpha_[ij] = alpha_[ji] = p.alpha;
        made_.fetch_add(1, std::memory_order_release);
    });
}

void BinaryParameters::require(std::span<const int> components) const {
    if (complete_.load(std::memory_order_acquire)) return;
    for (std::size_t x = 0; x < components.size(); ++x)
        for (std::size_t y = x + 1; y < components.size(); ++y) {
            const int at = deferredIndex_[static_cast<std::size_t>(components[x] * n_ + components[y])];
            if (at >= 0) make(deferred_[static_cast<std::size_t>(at)]);
        }
}

void BinaryParameters::requireAll() const {
    if (complete_.load(std::memory_order_acquire)) return;
    for (Deferred& d : deferred_) make(d);
    complete_.store(true, std::memory_order_release);
}

std::shared_ptr<const BinaryParameters> BinaryParameters::subset(std::span<const int> c) const {
    require(c);
    const auto m = static_cast<int>(c.size());
    std::vector<double> a(static_cast<std::size_t>(m * m)), b(a.size()), alpha(hasAlpha() ? a.size() : 0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            const auto from = static_cast<std::size_t>(c[static_cast<std::size_t>(i)] * n_ + c[static_cast<std::size_t>(j)]);
            const auto to = static_cast<std::size_t>(i * m + j);
            a[to] = a_[from];
            b[to] = b_[from];
            if (hasAlpha()) alpha[to] = alpha_[from];
        }
    return std::make_shared<const BinaryParameters>(m, std::move(a), std::move(b), std::move(alpha));
}

}  // namespace engine

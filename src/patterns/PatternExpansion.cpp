/*
 * Expands a pattern's optional components into the complete pattern plus one variant for every set
 * of them left out. expandPattern runs collectOptionalComponents on a shallow copy, which clears
 * the optional flags and yields the names to drop, and checks the limits. It then deep-copies that
 * complete pattern once per subset and calls removeComponent for each left-out name.
 * removeComponent keeps search orders consecutive and hands the noise around a removed component,
 * or around its emptied line, to the neighbours.
 */
#include "patterns/PatternExpansion.h"

#include <algorithm>
#include <stdexcept>

namespace Kavo {

namespace {

// The merged name of two noise spans that become one. At most one of them carries a name (a named
// span next to any other noise is refused before merging), so the name survives the merge.
void mergeNoiseName(std::string& into, const std::string& from) {
  if (!from.empty()) into = from;
}

bool hasNoiseLinesAfter(const Component& c) { return c.noiseLinesAfterMin != 0 || c.noiseLinesAfterMax != 0; }
bool hasNoiseLinesBefore(const Component& c) { return c.noiseLinesBeforeMin != 0 || c.noiseLinesBeforeMax != 0; }

// Steps to the next k-subset of 0..n-1 in lexicographic order; false after the last one.
bool nextCombination(std::vector<std::size_t>& indices, std::size_t n) {
  const std::size_t k = indices.size();
  // Finds the rightmost index still below its cap n-k+i, bumps it and lays the indices after it
  // out consecutively. With n = 3 and k = 2 the steps are {0,1}, {0,2}, {1,2}, then false, because
  // both indices then stand at their caps 1 and 2.
  for (std::size_t i = k; i-- > 0;) {
    if (indices[i] < n - k + i) {
      ++indices[i];
      for (std::size_t j = i + 1; j < k; ++j) indices[j] = indices[j - 1] + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> collectOptionalComponents(AddressPattern& pattern) {
  std::vector<ComponentPtr> optional;
  for (const ComponentLine& line : pattern.lines) {
    bool allOptional = true;
    bool namedNoise = false;
    for (const ComponentPtr& c : line) {
      if (!c->isOptional) {
        allOptional = false;
        continue;
      }
      if (!c->noiseCharsBeforeName.empty() || !c->noiseCharsAfterName.empty()) namedNoise = true;
      // Clearing the flag makes the complete pattern and its deep copies hold every component as
      // required; whether a component is present is decided by the variants that remove it.
      c->isOptional = false;
      optional.push_back(c);
    }
    if (allOptional && namedNoise)
      throw std::logic_error("May not have line with all components optional and a named NoiseChars elements");
  }
  std::stable_sort(optional.begin(), optional.end(),
                   [](const ComponentPtr& a, const ComponentPtr& b) { return a->searchOrder > b->searchOrder; });
  std::vector<std::string> names;
  names.reserve(optional.size());
  for (const ComponentPtr& c : optional) names.push_back(c->name());
  return names;
}

void removeComponent(const std::string& name, AddressPattern& pattern) {
  auto lineIt = pattern.lines.end();
  ComponentLine::iterator compIt;
  for (auto l = pattern.lines.begin(); l != pattern.lines.end() && lineIt == pattern.lines.end(); ++l) {
    for (auto c = l->begin(); c != l->end(); ++c) {
      if ((*c)->name() == name) {
        lineIt = l;
        compIt = c;
        break;
      }
    }
  }
  if (lineIt == pattern.lines.end()) throw std::invalid_argument("No component " + name + " in pattern " + pattern.name);
  // This shared pointer keeps r valid after the erase below, because its noise lines are still
  // handed to the lines around it afterwards.
  const ComponentPtr removed = *compIt;
  const Component& r = *removed;

  // For example, removing order 2 from 1,2,3,4 leaves 1,2,3.
  for (const ComponentLine& line : pattern.lines)
    for (const ComponentPtr& c : line)
      if (c != removed && c->searchOrder > r.searchOrder) --c->searchOrder;

  if ((!r.noiseCharsBeforeName.empty() && r.hasNoiseCharsAfter()) ||
      (!r.noiseCharsAfterName.empty() && r.hasNoiseCharsBefore()))
    throw std::logic_error("Cannot have optional element between named NoiseChars element and other NoiseChars element");

  ComponentPtr previous = r.previous.lock();
  ComponentPtr next = r.next.lock();
  // The parser records each noise span twice, as previous's after-noise and as r's before-noise,
  // so adding r's after-noise covers the whole new gap. Previous 2..3 plus r's 1..1 gives 3..4,
  // and next's 1..1 plus r's before-noise 2..3 gives the same 3..4. Relinking the weak pointers
  // makes the line skip r.
  if (previous) {
    previous->noiseCharsAfterMin = addNoiseCount(previous->noiseCharsAfterMin, r.noiseCharsAfterMin);
    previous->noiseCharsAfterMax = addNoiseCount(previous->noiseCharsAfterMax, r.noiseCharsAfterMax);
    mergeNoiseName(previous->noiseCharsAfterName, r.noiseCharsAfterName);
    previous->next = r.next;
  }
  if (next) {
    next->noiseCharsBeforeMin = addNoiseCount(next->noiseCharsBeforeMin, r.noiseCharsBeforeMin);
    next->noiseCharsBeforeMax = addNoiseCount(next->noiseCharsBeforeMax, r.noiseCharsBeforeMax);
    mergeNoiseName(next->noiseCharsBeforeName, r.noiseCharsBeforeName);
    next->previous = r.previous;
  }
  lineIt->erase(compIt);
  // While other components remain on the line, its noise lines stay on them.
  if (!lineIt->empty()) return;

  // Noise lines are recorded on every component of a line, so each component of the line above
  // gains r's lines after it and each component of the line below gains r's lines before it, by
  // the same sums as for characters.
  if (lineIt != pattern.lines.begin()) {
    for (const ComponentPtr& i : *(lineIt - 1)) {
      if ((!i->noiseLinesAfterName.empty() && hasNoiseLinesAfter(r)) ||
          (hasNoiseLinesAfter(*i) && !r.noiseLinesAfterName.empty()))
        throw std::logic_error("Cannot have optional line between named NoiseChars elements");
      i->noiseLinesAfterMin = addNoiseCount(i->noiseLinesAfterMin, r.noiseLinesAfterMin);
      i->noiseLinesAfterMax = addNoiseCount(i->noiseLinesAfterMax, r.noiseLinesAfterMax);
      mergeNoiseName(i->noiseLinesAfterName, r.noiseLinesAfterName);
    }
  }
  if (lineIt + 1 != pattern.lines.end()) {
    for (const ComponentPtr& i : *(lineIt + 1)) {
      if ((!i->noiseLinesBeforeName.empty() && hasNoiseLinesBefore(r)) ||
          (hasNoiseLinesBefore(*i) && !r.noiseLinesBeforeName.empty()))
        throw std::logic_error("Cannot have optional line between named NoiseChars elements");
      i->noiseLinesBeforeMin = addNoiseCount(i->noiseLinesBeforeMin, r.noiseLinesBeforeMin);
      i->noiseLinesBeforeMax = addNoiseCount(i->noiseLinesBeforeMax, r.noiseLinesBeforeMax);
      mergeNoiseName(i->noiseLinesBeforeName, r.noiseLinesBeforeName);
    }
  }
  pattern.lines.erase(lineIt);
}

void expandPattern(const AddressPattern& pattern, std::vector<AddressPattern>& result,
                   std::uint64_t componentLimit) {
  // This is a shallow copy that shares components with pattern, so clearing the flags below clears
  // them on pattern's components too, and the n == 0 case can append pattern itself.
  AddressPattern complete = pattern;
  const std::vector<std::string> names = collectOptionalComponents(complete);
  const std::size_t n = names.size();
  if (n > kMaxOptionalComponents)
    throw std::logic_error("Pattern " + pattern.name + " has " + std::to_string(n) +
                           " optional components; at most " + std::to_string(kMaxOptionalComponents) +
                           " are allowed");
  // This check runs before anything is appended; n is at most 12 at this point, so the shift in
  // expandedComponentCount stays small.
  if (expandedComponentCount(complete.componentCount(), n) > componentLimit)
    throw std::length_error("Address patterns expand to more than " + std::to_string(kMaxExpandedComponents) +
                            " components");
  if (n == 0) {
    result.push_back(pattern);
    return;
  }
  result.reserve(result.size() + (std::size_t{1} << n));
  result.push_back(complete);
  std::int32_t variant = 0;
  for (std::size_t k = 1; k <= n; ++k) {
    std::vector<std::size_t> indices(k);
    for (std::size_t i = 0; i < k; ++i) indices[i] = i;
    do {
      // Each variant gets fresh components, so the search-order shifts, noise merges and relinking
      // in removeComponent leave complete and the earlier variants untouched.
      AddressPattern copy = complete.deepCopy();
      for (std::size_t index : indices) removeComponent(names[index], copy);
      copy.variant = ++variant;
      result.push_back(std::move(copy));
    } while (nextCombination(indices, n));
  }
}

std::uint64_t expandedComponentCount(std::uint64_t components, std::uint64_t optional) {
  if (optional == 0) return components;
  // Each required component is in all 2^n patterns, each optional one in half of them.
  const std::uint64_t patterns = std::uint64_t{1} << optional;
  // For 5 components with 2 optional: 4 patterns times 3 required plus 2 optional times 2 patterns
  // each gives 16, which is 5 + 4 + 4 + 3.
  return patterns * (components - optional) + optional * (patterns / 2);
}

}  // namespace Kavo

// TColor's registry operations and the counting map under them.
#include "pictoscribe/colour.h"

TColorMap TColor::colorMap;

int TColor::Register(std::int32_t _argb) {
  auto key = static_cast<std::uint32_t>(_argb);
  if (colorMap.ValueForKey(key)) {
    colorMap.Add(key);
  } else {
    Create(_argb);
  }
  return 0;
}

int TColor::Create(std::int32_t _argb) {
  TColor entry;
  entry.argb = _argb;
  entry.count = 1;
  colorMap.Insert(entry);
  return 0;
}

int TColor::Clear() {
  colorMap.Clear();
  return 0;
}

TColorMap::TColorMap()
    : pages_storage_(std::make_unique<std::array<std::unique_ptr<std::uint32_t[]>, kPages>>()),
      pages_(pages_storage_->data()) {}

TColorMap::~TColorMap() = default;

std::uint32_t* TColorMap::NewPage(std::uint32_t page) {
  pages_[page] = std::make_unique<std::uint32_t[]>(kPageSize);  // zeroed
  return pages_[page].get();
}

void TColorMap::AddSlow(std::uint32_t argb, std::uint64_t n) {
  if (n == 0) return;
  if ((argb >> 24) != 0xFFu) {
    translucent_.Add(argb, n);
    return;
  }
  std::uint32_t rgb = argb & 0xFFFFFFu;
  std::uint32_t* page = pages_[rgb >> kPageBits].get();
  if (!page) page = NewPage(rgb >> kPageBits);
  std::uint64_t sum = std::uint64_t{page[rgb & kPageMask]} + n;
  page[rgb & kPageMask] = static_cast<std::uint32_t>(sum);
  if (sum >> 32) carries_[rgb] += static_cast<std::uint32_t>(sum >> 32);
}

std::uint64_t TColorMap::OpaqueCount(std::uint32_t rgb) const {
  const std::uint32_t* page = pages_[rgb >> kPageBits].get();
  std::uint64_t count = page ? page[rgb & kPageMask] : 0u;
  if (!carries_.empty()) {
    auto carry = carries_.find(rgb);
    if (carry != carries_.end()) count += std::uint64_t{carry->second} << 32;
  }
  return count;
}

std::optional<TColor> TColorMap::ValueForKey(std::uint32_t argb) const {
  std::uint64_t count = 0;
  if ((argb >> 24) == 0xFFu) {
    count = OpaqueCount(argb & 0xFFFFFFu);
  } else {
    count = translucent_.Count(argb);
  }
  if (count == 0) return std::nullopt;
  TColor entry;
  entry.argb = static_cast<std::int32_t>(argb);
  entry.count = static_cast<std::int64_t>(count);
  return entry;
}

void TColorMap::Insert(const TColor& entry) {
  auto argb = static_cast<std::uint32_t>(entry.argb);
  auto count = static_cast<std::uint64_t>(entry.count < 0 ? 0 : entry.count);
  if ((argb >> 24) != 0xFFu) {
    translucent_.Set(argb, count);
    return;
  }
  std::uint32_t rgb = argb & 0xFFFFFFu;
  std::uint32_t* page = pages_[rgb >> kPageBits].get();
  if (!page) page = NewPage(rgb >> kPageBits);
  page[rgb & kPageMask] = static_cast<std::uint32_t>(count);
  if (count >> 32) {
    carries_[rgb] = static_cast<std::uint32_t>(count >> 32);
  } else {
    carries_.erase(rgb);
  }
}

void TColorMap::Clear() {
  for (std::uint32_t p = 0; p < kPages; ++p) pages_[p].reset();
  carries_.clear();
  translucent_.Clear();
}

std::size_t TColorMap::Size() const {
  std::size_t size = 0;
  ForEach([&](std::uint32_t, std::uint64_t) { ++size; });
  return size;
}

std::vector<TColor> TColorMap::Values() const {
  std::vector<TColor> values;
  ForEach([&](std::uint32_t argb, std::uint64_t count) {
    TColor entry;
    entry.argb = static_cast<std::int32_t>(argb);
    entry.count = static_cast<std::int64_t>(count);
    values.push_back(entry);
  });
  return values;
}

void TColorMap::MergeFrom(TColorMap& other) {
  if (&other == this) return;
  translucent_.MergeFrom(other.translucent_);
  for (std::uint32_t p = 0; p < kPages; ++p) {
    std::unique_ptr<std::uint32_t[]>& theirs = other.pages_[p];
    if (!theirs) continue;
    std::unique_ptr<std::uint32_t[]>& ours = pages_[p];
    if (!ours) {
      ours = std::move(theirs);  // a page only the other map has: taken over as it is
      continue;
    }
    for (std::uint32_t i = 0; i < kPageSize; ++i) {
      std::uint64_t sum = std::uint64_t{ours[i]} + theirs[i];
      ours[i] = static_cast<std::uint32_t>(sum);
      if (sum >> 32) carries_[(p << kPageBits) | i] += static_cast<std::uint32_t>(sum >> 32);
    }
    theirs.reset();
  }
  for (auto& [rgb, high] : other.carries_) carries_[rgb] += high;
  other.carries_.clear();
}

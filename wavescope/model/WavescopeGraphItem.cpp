/*
 * Manages one graph's sample block and selection. SetSamplesLength works out the element and byte
 * counts, refuses impossible sizes, and only then touches the block, so a thrown failure leaves
 * block and count as they were. The selection methods change this graph, or every graph of a
 * multi-linked item, and then fire a single OnSelection. The component is reached through the
 * owning list and its item, so both must be in place before a graph is constructed.
 */
#include "WavescopeGraphItem.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "FormatByteSize.h"
#include "Wavescope3DBase.h"
#include "WavescopeItem.h"

namespace wavescope {

namespace {

// SampleCount is 32-bit: a larger block could not be counted.
constexpr std::int64_t kMaximumSampleCount = std::numeric_limits<std::uint32_t>::max();

std::int64_t ElementBytes(TGraphDataType type) {
  switch (type) {
    case TGraphDataType::wsgdtSample: return sizeof(TWSGISample);
    case TGraphDataType::wsgdtSample1Color: return sizeof(TWSGISample1Color);
    case TGraphDataType::wsgdtSample2Colors: return sizeof(TWSGISample2Colors);
    case TGraphDataType::wsgdtSampleSonogram: return sizeof(TWSGISonogramCell);
  }
  return 0;
}

// a x b, held at the 64-bit limits when it overflows (for the message only).
std::int64_t SaturatingProduct(std::int64_t a, std::int64_t b) {
  // The builtin reports overflow instead of wrapping. The limit is then chosen by the operands'
  // signs, so an overflowing positive count stays above kMaximumSampleCount and is still refused.
  std::int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

[[noreturn]] void ThrowAllocationFailure(std::int64_t bytes) {
  throw std::runtime_error("Could not allocate " + FormatByteSize(bytes) + " continous memory block.");
}

}  // namespace

TWavescopeGraphItem::TWavescopeGraphItem(TWavescopeGraphItems* owner) : Owner(owner) {
  // Copied once at construction. A later SetAllowSelect on the component does not reach graphs
  // that already exist.
  AllowSelection = Component()->AllowSelect();
}

TWavescopeGraphItem::~TWavescopeGraphItem() { std::free(FSamples); }

TWavescopeItem* TWavescopeGraphItem::Item() const { return Owner->Owner; }

TWavescope3DBase* TWavescopeGraphItem::Component() const { return Item()->Component(); }

void TWavescopeGraphItem::SetPosition(double value) {
  FPosition = std::isfinite(value) ? value : 0.0;
  FUpdateVertexBuffer = true;
}

bool TWavescopeGraphItem::SetSamplesLength(std::int64_t count) {
  const bool sonogram = GraphDataType == TGraphDataType::wsgdtSampleSonogram;
  const std::int64_t elementBytes = ElementBytes(GraphDataType);
  if (elementBytes == 0) return true;  // not a layout: nothing changes
  // For a sonogram, count means columns: 100 columns of 256 rows make 25600 elements. With zero
  // rows the product is 0 even for a negative count, which is why count itself is tested below as
  // well.
  const std::int64_t elements = sonogram ? SaturatingProduct(count, SonogramRowCount) : count;
  const std::int64_t bytes = SaturatingProduct(elements, elementBytes);
  // Refused before any allocation: a negative count, and blocks whose count
  // would not fit SampleCount (their byte size may overflow as well).
  if (count < 0 || elements > kMaximumSampleCount) ThrowAllocationFailure(bytes);

  // Reached for a zero count or a sonogram without rows. It is handled apart because realloc with
  // size 0 does not behave the same everywhere.
  if (bytes == 0) {
    std::free(FSamples);
    FSamples = nullptr;
  } else {
    // The result goes into a separate pointer because a failed realloc returns null and leaves the
    // old block allocated. Assigning it straight to FSamples would lose that block. On success the
    // block may have moved, so pointers taken earlier from Samples() are no longer valid.
    void* block = std::realloc(FSamples, static_cast<std::size_t>(bytes));
    if (!block) ThrowAllocationFailure(bytes);
    FSamples = block;
  }
  FSampleCount = static_cast<std::uint32_t>(elements);
  MeasuredSampleRange.reset();
  return true;
}

void TWavescopeGraphItem::FireSelection() {
  TWavescope3DBase* component = Component();
  FireEvent(component->OnSelection, component, component->ActiveItem(), this);
}

void TWavescopeGraphItem::SelectAll() {
  TWavescopeItem* item = Item();
  auto select = [item](TWavescopeGraphItem& graphItem) {
    graphItem.SelectionStart = 0;
    graphItem.SelectionEnd = item->Length();
  };
  select(*this);
  if (item->SelectionMultiLinked)
    for (int i = 0; i < item->GraphItems.Count(); ++i) select(*item->GraphItems.GetItem(i));
  FireSelection();
}

void TWavescopeGraphItem::SelectFromBeginning() {
  TWavescopeItem* item = Item();
  SelectionStart = 0;
  if (item->SelectionMultiLinked)
    for (int i = 0; i < item->GraphItems.Count(); ++i) item->GraphItems.GetItem(i)->SelectionStart = 0;
  FireSelection();
}

void TWavescopeGraphItem::SelectToEnd() {
  TWavescopeItem* item = Item();
  SelectionEnd = item->Length();
  if (item->SelectionMultiLinked)
    for (int i = 0; i < item->GraphItems.Count(); ++i) item->GraphItems.GetItem(i)->SelectionEnd = item->Length();
  FireSelection();
}

void TWavescopeGraphItem::Zoom() { Component()->ZoomToGraphItemSelection(*this); }

// This object is destroyed before the call returns, so neither this method nor its caller may
// touch it afterwards. The graphs behind it move down one index.
void TWavescopeGraphItem::Delete() { Owner->Delete(Index); }

TWavescopeGraphItem* TWavescopeGraphItems::Add() {
  return Append(std::make_unique<TWavescopeGraphItem>(this));
}

}  // namespace wavescope

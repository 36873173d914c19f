// TWavescopeGraphItem: one graph of a display item (one audio channel or data
// series) with its sample block, its own selection and its built geometry;
// TWavescopeGraphItems: the item's owning list of them.
//
// The host sizes the block with SetSamplesLength and writes elements through
// Samples() in the layout of GraphDataType (WavescopeTypes.h); the geometry
// builders read the block and store their vertex buffers and counts here.
// Everything here is read and changed under the component's CriticalSection.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "OwnedList.h"
#include "WavescopeTypes.h"

namespace wavescope {

class TDXVertexBuffer;
class TWavescope3DBase;
class TWavescopeItem;
class TWavescopeGraphItems;

// The largest and the smallest absolute value of a graph item's samples.
struct TWSGISampleRange {
  double Maximum = 0;
  double Minimum = 0;
};

class TWavescopeGraphItem {
 public:
  explicit TWavescopeGraphItem(TWavescopeGraphItems* owner);
  ~TWavescopeGraphItem();
  TWavescopeGraphItem(const TWavescopeGraphItem&) = delete;
  TWavescopeGraphItem& operator=(const TWavescopeGraphItem&) = delete;

  // Horizontal offset of this graph, added by the per-draw matrices. A value
  // that is not finite is stored as 0.
  double Position() const { return FPosition; }
  void SetPosition(double value);
  // The windowed vertex buffer must be rebuilt; the render loop clears it
  // with SetUpdateVertexBuffer(false) after a rebuild.
  bool UpdateVertexBuffer() const { return FUpdateVertexBuffer; }
  void SetUpdateVertexBuffer(bool value = true) { FUpdateVertexBuffer = value; }

  std::string Name;
  TWavescopeGraphItemColorFrom ColorFrom = TWavescopeGraphItemColorFrom::wsgicfGlobal;
  TGraphDataType GraphDataType = TGraphDataType::wsgdtSample;
  std::uint32_t Color = 0xBB00;
  std::uint32_t BottomColor = 0;
  std::int32_t Index = 0;
  std::int32_t Group = 0;
  std::uint32_t SonogramRowCount = 0;
  std::uint32_t D3DVertexType = kTopologyLineStrip;
  TWavescopeType DisplayType = TWavescopeType::wstAsParent;
  TWavescopeGraphItemStereoID StereoID = TWavescopeGraphItemStereoID::wsgisidLeft;
  bool Visible = true;
  bool AllowSelection = true;
  double SelectionStart = 0;
  double SelectionEnd = 0;
  std::shared_ptr<TDXVertexBuffer> VertexBufferSamples;
  std::shared_ptr<TDXVertexBuffer> VertexBufferSelection;
  std::shared_ptr<TDXVertexBuffer> VertexBufferUser;  // the host's; never filled or drawn
  std::uint32_t VertexCountSamples = 0;
  std::int32_t VertexCountUser = 0;
  double SampleAmplitude = 1;
  double MinimumAmplitudeValue = 0;
  TWavescopeSamplesVertexBufferUsageType SamplesVertexBufferUsageType =
      TWavescopeSamplesVertexBufferUsageType::wssvbutStatic;
  void* User = nullptr;
  TWavescopeGraphItems* Owner;
  // The samples' range as the geometry builders last measured it, so that a
  // windowed rebuild on every frame does not scan them all again. Forgotten
  // by SetSamplesLength (and by the component's CreateVertexesFromSamples):
  // a host that rewrites samples in place calls SetSamplesLength again.
  std::optional<TWSGISampleRange> MeasuredSampleRange;

  // The sample block (null when empty) and its element count.
  void* Samples() const { return FSamples; }
  std::uint32_t SampleCount() const { return FSampleCount; }

  // Resizes the block to count elements (count columns of SonogramRowCount
  // cells for a sonogram), keeping the contents that fit; new elements are
  // undefined, 0 frees the block. When the block cannot be had (also for a
  // negative count, or more than 2^32 - 1 elements) it throws
  // std::runtime_error "Could not allocate <size> continous memory block."
  // and keeps the old block and count. Returns true otherwise, having
  // forgotten MeasuredSampleRange.
  bool SetSamplesLength(std::int64_t count);

  // Selection of this graph item (of every graph item of the item when its
  // SelectionMultiLinked is set), then OnSelection(component, the active
  // item, this graph item).
  void SelectAll();
  void SelectFromBeginning();
  void SelectToEnd();
  // Zooms the item's view onto this graph item's selection (the component's
  // view does the work).
  void Zoom();
  // Owner->Delete(Index): frees this graph item.
  void Delete();

  TWavescopeItem* Item() const;
  TWavescope3DBase* Component() const;

 private:
  void FireSelection();

  double FPosition = 0;
  bool FUpdateVertexBuffer = true;
  void* FSamples = nullptr;
  std::uint32_t FSampleCount = 0;
};

class TWavescopeGraphItems : public TOwnedList<TWavescopeGraphItem, TWavescopeGraphItems> {
 public:
  explicit TWavescopeGraphItems(TWavescopeItem* owner) : Owner(owner) {}
  ~TWavescopeGraphItems() { Clear(); }

  TWavescopeItem* Owner;

  // No events for any of these; Delete throws std::out_of_range for a bad index.
  TWavescopeGraphItem* Add();
  void Delete(int index) { Remove(index); }
  void Clear() { FreeAll(); }
};

}  // namespace wavescope

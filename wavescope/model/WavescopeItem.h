// TWavescopeItem: one display item of the waveform component, with its graph
// items, selection, markers, axis, legend and caption settings and its built
// overlay geometry; TWavescopeItems: the component's owning list of items.
//
// Positions, lengths and selections are in the item's own units (the host:
// byte offsets into its decoded float stream). The view is the window from
// Position, Length / Zoom long.
//
// Locking: TWavescopeItems takes the component's CriticalSection for every
// change of the list, and an item is freed under it; every other change of
// the model is made by a caller that holds it while rendering may run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "OwnedList.h"
#include "WS3DMatrix.h"
#include "WavescopeGraphItem.h"
#include "WavescopeItemSettings.h"
#include "WavescopeMarker.h"
#include "WavescopeTypes.h"

namespace wavescope {

class TDXVertexBuffer;
class TWavescope3DBase;
class TWavescopeItems;

class TWavescopeItem {
 public:
  explicit TWavescopeItem(TWavescopeItems* owner);
  // Under the component's lock: releases the vertex buffers, then frees the
  // markers and the graph items.
  ~TWavescopeItem();
  TWavescopeItem(const TWavescopeItem&) = delete;
  TWavescopeItem& operator=(const TWavescopeItem&) = delete;

  // Left edge of the view: 0 up to Length - Length / Zoom. A NaN is stored as
  // 0. Marks the graph items' windowed buffers for rebuilding and asks for
  // new horizontal captions.
  double Position() const { return FPosition; }
  void SetPosition(double value);
  // Extent of the item; a new length also selects up to it (SelectionEnd of
  // the item and of every graph item).
  double Length() const { return FLength; }
  void SetLength(double value);
  // Never below 1 (NaN gives 1, +infinity the largest finite value); marks
  // the windowed buffers for rebuilding. The position is not clamped again.
  double Zoom() const { return FZoom; }
  void SetZoom(double value);
  // Marks every graph item's windowed buffer for rebuilding.
  void SetUpdateVertexBuffer();

  std::string Name;
  TWavescopeGraphItems GraphItems{this};
  std::uint32_t BackColor = 0;
  std::uint32_t SelectionColor = 0xCCCCCC;
  std::int32_t SelectionBlendMode = 0;  // not read by the display
  std::uint32_t SelectionLineColor = 0xCCCCCC;
  TWavescopeType DisplayType = TWavescopeType::wstMono;
  TWavescopeItemSelectionMode SelectionMode = TWavescopeItemSelectionMode::wsismGlobal;
  bool SelectionMultiLinked = false;
  std::int32_t MultiCount = 0;
  TWavescopeItemAxis Axis;
  TWavescopeItemLegend Legend;
  TWavescopeItemCaption Caption;
  std::int32_t Index = 0;
  double ZoomInMultiplier = 1.25;
  double ZoomOutMultiplier = 0.75;
  double SelectionStart = 0;
  double SelectionEnd = 0;
  TWavescopeMarkers Markers{this};
  std::shared_ptr<TDXVertexBuffer> VertexBufferGridHorizontal;
  std::shared_ptr<TDXVertexBuffer> VertexBufferGridVertical;
  std::shared_ptr<TDXVertexBuffer> VertexBufferCursor;
  std::shared_ptr<TDXVertexBuffer> VertexBufferSelection;
  std::shared_ptr<TDXVertexBuffer> VertexBufferMarkers;
  std::shared_ptr<TDXVertexBuffer> VertexBufferUser;  // the host's; never filled or drawn
  std::uint32_t VertexCountCoords = 0;
  std::int32_t VertexCountGridVertical = 0;
  std::uint32_t VertexCountMarkers = 0;
  std::uint32_t VertexCountUser = 0;
  TWSMatrix WorldMatrix{};
  double SampleAmplitude = 1;
  bool StartupAnim = false;
  double StartupAnimAngle = 0;
  double StartupAnimStartTime = 0;
  bool Rendering = false;
  void* User = nullptr;
  TWavescopeItems* Owner;
  double SelectionSnapValue = 0;
  double SelectionSnapDisplayValue = 0;

  // Owner->Delete(Index): frees this item.
  void Delete();

  // Horizontal extent of the geometry in line-vertex units: the largest
  // VertexCountSamples of the graph items (a third of it for triangle lists
  // and sonograms), 1 when that is 0.
  std::uint32_t MaximumVertexCount() const;
  // Largest SampleAmplitude, from 0; smallest, from kAmplitudeSearchStart;
  // smallest MinimumAmplitudeValue, from kAmplitudeSearchStart.
  double MaximumAmplitude() const;
  double MinimumAmplitude() const;
  double MinimumAmplitudeValue() const;
  // Index of the first graph item with the largest SampleAmplitude above 0
  // (the smallest below kAmplitudeSearchStart); -1 for none.
  int MaximumAmplitudeGraph() const;
  int MinimumAmplitudeGraph() const;

  TWavescope3DBase* Component() const;

 private:
  double FPosition = 0;
  double FLength = 1;
  double FZoom = 1;
};

class TWavescopeItems : public TOwnedList<TWavescopeItem, TWavescopeItems> {
 public:
  explicit TWavescopeItems(TWavescope3DBase* owner) : Owner(owner) {}
  ~TWavescopeItems() { Clear(); }

  TWavescope3DBase* Owner;

  // Appends an item with the defaults; when ActiveIndex is -1 it becomes 0.
  TWavescopeItem* Add();
  // Frees the item at index (std::out_of_range for a bad index), renumbers
  // the rest and asks the drawing surface to repaint. ActiveIndex stays.
  void Delete(int index);
  // ActiveIndex := -1, then every item is freed.
  void Clear();
  // Null for a negative index; std::out_of_range beyond the end.
  TWavescopeItem* GetItem(int index) const;
  // Replaces the item at index (freeing the old one) and takes item over.
  void SetItem(int index, std::unique_ptr<TWavescopeItem> item);
};

}  // namespace wavescope

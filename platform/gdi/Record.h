// Adds an operation on a device context to the draw log (when it is on).
#pragma once

#include "DeviceContext.h"
#include "hdk/DrawLog.h"

namespace hdk::gdi {

inline void record(DeviceContext& dc, DrawOperation::Kind kind, const RECT& deviceBounds, COLORREF colour) {
  if (!DrawLog::enabled()) return;
  DrawOperation op;
  op.kind = kind;
  op.surface = dc.target().label();
  op.target = reinterpret_cast<uintptr_t>(dc.targetPtr().get());
  op.bounds = deviceBounds;
  op.colour = colour;
  DrawLog::record(std::move(op));
}

}  // namespace hdk::gdi

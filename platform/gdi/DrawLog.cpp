#include "hdk/DrawLog.h"

#include <atomic>
#include <mutex>

namespace hdk {
namespace {

std::atomic<bool> on{false};

struct Store {
  std::mutex mutex;
  std::vector<DrawOperation> ops;
};
Store& store() {
  static Store* s = new Store;
  return *s;
}

}  // namespace

void DrawLog::enable(bool value) { on = value; }
bool DrawLog::enabled() { return on; }

void DrawLog::clear() {
  std::lock_guard lock(store().mutex);
  store().ops.clear();
}

std::vector<DrawOperation> DrawLog::operations() {
  std::lock_guard lock(store().mutex);
  return store().ops;
}

std::vector<DrawOperation> DrawLog::texts() {
  std::vector<DrawOperation> out;
  for (auto& op : operations()) {
    if (op.kind == DrawOperation::Kind::Text) out.push_back(std::move(op));
  }
  return out;
}

void DrawLog::record(DrawOperation op) {
  if (!on) return;
  std::lock_guard lock(store().mutex);
  store().ops.push_back(std::move(op));
}

}  // namespace hdk

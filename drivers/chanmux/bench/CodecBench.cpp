// Throughput and CPU cost per frame of the frame codec, and of the receive
// path from the line to a channel's buffer. Frames carry N1 = 31 octets, as
// the modem sends them with the +CMUX defaults.
#include <benchmark/benchmark.h>

#include <vector>

#include "FrameDecoder.h"
#include "FrameEncoder.h"
#include "MPXHead.h"

namespace chanmux {
namespace {

constexpr size_t kFramesPerBatch = 1000;
// HDLCRead takes the line in reads of this size.
constexpr size_t kReadChunk = 64;

std::vector<uint8_t> payload(size_t n) {
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);  // includes 0xF9 octets
  return data;
}

std::vector<uint8_t> stream(uint8_t address, size_t frames, size_t informationSize) {
  std::vector<uint8_t> out;
  const auto data = payload(informationSize);
  for (size_t i = 0; i < frames; ++i) {
    const auto frame = encodeFrame(address, kUih, data);
    // Consecutive frames share a flag, as the modem usually sends them.
    out.insert(out.end(), frame.begin() + (i == 0 ? 0 : 1), frame.end());
  }
  return out;
}

void perFrameCounters(benchmark::State& state, size_t frames, size_t informationSize) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * frames));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frames * informationSize));
  // CPU seconds per frame (shown with an SI prefix, e.g. 40n = 40 ns).
  state.counters["cpu_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations() * frames),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EncodeUih(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto data = payload(n);
  FrameBuffer frame;
  for (auto _ : state) {
    for (size_t i = 0; i < kFramesPerBatch; ++i) {
      benchmark::DoNotOptimize(encodeFrame(0x26, kUih, data, frame));
      benchmark::ClobberMemory();
    }
  }
  perFrameCounters(state, kFramesPerBatch, n);
}
BENCHMARK(BM_EncodeUih)->Arg(0)->Arg(31)->Arg(127);

class CountingSink : public FrameSink {
 public:
  void frameReceived(const ReceivedFrame& frame) override { octets += frame.information.size(); }
  size_t octets = 0;
};

void BM_DecodeUih(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto input = stream(0x25, kFramesPerBatch, n);
  CountingSink sink;
  FrameDecoder decoder(sink);
  for (auto _ : state) {
    for (size_t i = 0; i < input.size(); i += kReadChunk)
      decoder.push(std::span<const uint8_t>(input).subspan(i, std::min(kReadChunk, input.size() - i)));
    benchmark::DoNotOptimize(sink.octets);
  }
  perFrameCounters(state, kFramesPerBatch, n);
}
BENCHMARK(BM_DecodeUih)->Arg(0)->Arg(31)->Arg(127);

// The receive path as the read thread runs it: decode, dispatch to the
// channel's buffer, and the reader taking the octets out.
class QuietEnvironment : public MuxEnvironment {
 public:
  uint32_t tickCount() override { return 0; }
  void sleep(uint32_t) override {}
  std::unique_ptr<MuxSignal> createSignal(bool manualReset, bool initiallySet) override {
    return std::make_unique<Flag>(manualReset, initiallySet);
  }

 private:
  class Flag : public MuxSignal {
   public:
    Flag(bool manualReset, bool set) : manualReset_(manualReset), set_(set) {}
    void set() override { set_ = true; }
    void reset() override { set_ = false; }
    bool wait(uint32_t) override {
      const bool was = set_;
      if (!manualReset_) set_ = false;
      return was;
    }

   private:
    bool manualReset_;
    bool set_;
  };
};

class NoLine : public SerialLine {
 public:
  int write(std::span<const uint8_t> octets) override { return static_cast<int>(octets.size()); }
  int read(std::span<uint8_t>) override { return 0; }
};

void BM_ReceiveToChannel(benchmark::State& state) {
  QuietEnvironment environment;
  NoLine line;
  SilentTraceLog trace;
  MPXHead head(line, environment, trace);
  auto handle = head.openHandle();
  handle->setDlcis(49, 49, 49);
  const auto input = stream(0xC5, 100, kDefaultN1);  // 3100 octets: below the flow-off mark
  std::vector<uint8_t> out(4096);
  for (auto _ : state) {
    for (size_t i = 0; i < input.size(); i += kReadChunk)
      head.receive(std::span<const uint8_t>(input).subspan(i, std::min(kReadChunk, input.size() - i)));
    benchmark::DoNotOptimize(head.read(*handle, out));
  }
  perFrameCounters(state, 100, kDefaultN1);
}
BENCHMARK(BM_ReceiveToChannel);

void BM_SendThroughMultiplexer(benchmark::State& state) {
  QuietEnvironment environment;
  NoLine line;
  SilentTraceLog trace;
  MPXHead head(line, environment, trace);
  auto handle = head.openHandle();
  handle->setDlcis(49, 49, 49);
  head.setChannelsEstablished(true);
  const auto data = payload(1550);  // a PPP frame of a full IP packet
  for (auto _ : state) benchmark::DoNotOptimize(head.channelWrite(*handle, data));
  const size_t frames = (data.size() + kDefaultN1 - 1) / kDefaultN1;
  perFrameCounters(state, frames, data.size() / frames);
}
BENCHMARK(BM_SendThroughMultiplexer);

}  // namespace
}  // namespace chanmux

// One FFmpeg filter graph: a chain of filters ("highpass=f=90,volume=3dB")
// between a source that takes interleaved float frames at a fixed rate and
// channel count and a sink that gives them back in the same form. Portable
// (libavfilter only). One thread at a time; it runs on the calling thread
// (no worker threads of FFmpeg's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;

namespace zelvo::audiolib {

class FilterGraph {
 public:
  // Nothing when FFmpeg refuses the chain or the format (a filter that is
  // not built in, a bad option, no memory).
  static std::unique_ptr<FilterGraph> create(const std::string& chain, int rate, int channels);
  ~FilterGraph();
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  int channels() const { return channels_; }
  // False when the graph failed; it takes nothing more then.
  bool push(const float* interleaved, std::size_t frames);
  // No more input: what the filters hold comes out.
  bool pushEnd();
  // Appends every frame the graph has ready; false when it failed.
  bool pull(std::vector<float>& interleaved);
  // True once everything after pushEnd has come out.
  bool ended() const { return ended_; }
  // Changes an option of every filter of that name while it runs.
  bool command(const char* filter, const char* option, const std::string& value);

 private:
  FilterGraph() = default;
  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  AVFrame* frame_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
  std::int64_t pushed_ = 0;  // frames, the next frame's timestamp
  bool ended_ = false;
};

}  // namespace zelvo::audiolib

/*
 * Wraps a libavfilter graph as an "abuffer" source named "in", then the caller's chain plus an
 * aformat step, then an "abuffersink" named "out". create builds and configures the graph once.
 * push copies interleaved floats into a fresh frame stamped with a running frame count, and pull
 * drains every frame the sink has ready. pushEnd sends the end of stream; once pull sees it,
 * ended_ is set and push refuses further input.
 */
#include "filter_graph.h"

#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace zelvo::audiolib {

namespace {

// create admits only 1 or 2 channels, so anything other than 1 here means stereo.
const char* layoutName(int channels) { return channels == 1 ? "mono" : "stereo"; }

// Links the chain between the graph's source ("in") and sink ("out").
bool parseChain(AVFilterGraph* graph, const std::string& chain, AVFilterContext* source, AVFilterContext* sink) {
  // The chain's open ends are joined by label: "outputs" offers the source's pad as "in", and
  // "inputs" offers the sink's pad as "out".
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  bool ok = outputs && inputs;
  if (ok) {
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    ok = outputs->name && inputs->name && avfilter_graph_parse_ptr(graph, chain.c_str(), &inputs, &outputs, nullptr) >= 0;
  }
  // Both lists are freed on every path, whether parsing succeeded or not.
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  return ok;
}

}  // namespace

std::unique_ptr<FilterGraph> FilterGraph::create(const std::string& chain, int rate, int channels) {
  // Any other channel count or a non-positive rate gives no graph.
  if (rate <= 0 || (channels != 1 && channels != 2)) return nullptr;
  std::unique_ptr<FilterGraph> made(new FilterGraph);
  made->rate_ = rate;
  made->channels_ = channels;
  made->graph_ = avfilter_graph_alloc();
  made->frame_ = av_frame_alloc();
  // Returning here destroys made, whose destructor releases whatever was allocated.
  if (!made->graph_ || !made->frame_) return nullptr;
  // Runs on the caller's thread: no pool of FFmpeg's own.
  made->graph_->nb_threads = 1;
  // A time base of 1/rate makes a pts a frame count: at 48000, a pts of 960 is 20 ms.
  const std::string source = "sample_rate=" + std::to_string(rate) + ":sample_fmt=flt:channel_layout=" +
                             layoutName(channels) + ":time_base=1/" + std::to_string(rate);
  // What comes out is in the form that went in, whatever the filters use.
  const std::string whole = chain + ",aformat=sample_fmts=flt:sample_rates=" + std::to_string(rate) +
                            ":channel_layouts=" + layoutName(channels);
  if (avfilter_graph_create_filter(&made->source_, avfilter_get_by_name("abuffer"), "in", source.c_str(), nullptr,
                                   made->graph_) < 0 ||
      avfilter_graph_create_filter(&made->sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                   made->graph_) < 0 ||
      !parseChain(made->graph_, whole, made->source_, made->sink_) || avfilter_graph_config(made->graph_, nullptr) < 0)
    return nullptr;
  return made;
}

FilterGraph::~FilterGraph() {
  av_frame_free(&frame_);
  avfilter_graph_free(&graph_);
}

bool FilterGraph::push(const float* interleaved, std::size_t frames) {
  if (ended_ || !source_) return false;
  if (frames == 0) return true;
  AVFrame* in = av_frame_alloc();
  if (!in) return false;
  in->format = AV_SAMPLE_FMT_FLT;
  in->sample_rate = rate_;
  in->nb_samples = static_cast<int>(frames);
  // pts is the number of frames pushed so far: after two 480-frame pushes, the next pts is 960.
  in->pts = pushed_;
  av_channel_layout_default(&in->ch_layout, channels_);
  bool ok = av_frame_get_buffer(in, 0) == 0;
  if (ok) {
    // The format is packed, so all channels sit in data[0]: 480 stereo frames are 3840 bytes.
    std::memcpy(in->data[0], interleaved, frames * channels_ * sizeof(float));
    ok = av_buffersrc_add_frame_flags(source_, in, 0) >= 0;  // takes the frame's data
  }
  av_frame_free(&in);
  // The count grows only on success, so timestamps stay contiguous.
  if (ok) pushed_ += static_cast<std::int64_t>(frames);
  return ok;
}

bool FilterGraph::pushEnd() {
  if (!source_) return false;
  // A null frame marks the end of input, and pull later sees AVERROR_EOF.
  return av_buffersrc_add_frame_flags(source_, nullptr, 0) >= 0;
}

bool FilterGraph::pull(std::vector<float>& interleaved) {
  if (!sink_) return false;
  while (!ended_) {
    const int got = av_buffersink_get_frame(sink_, frame_);
    // EAGAIN means the graph needs more input, which is not a failure.
    if (got == AVERROR(EAGAIN)) return true;
    if (got == AVERROR_EOF) {
      ended_ = true;
      return true;
    }
    if (got < 0) return false;
    const auto* samples = reinterpret_cast<const float*>(frame_->data[0]);
    interleaved.insert(interleaved.end(), samples, samples + static_cast<std::size_t>(frame_->nb_samples) * channels_);
    // Unref lets frame_ be reused by the next get_frame.
    av_frame_unref(frame_);
  }
  return true;
}

bool FilterGraph::command(const char* filter, const char* option, const std::string& value) {
  return graph_ && avfilter_graph_send_command(graph_, filter, option, value.c_str(), nullptr, 0, 0) >= 0;
}

}  // namespace zelvo::audiolib

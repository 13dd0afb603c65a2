#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;

namespace vantaro::screencast {

// What the pipeline records: the portal's PipeWire node through the descriptor the portal
// opened, the default output's monitor, into one file of the chosen container.
struct PipelineSettings {
    int pipewireFd = -1;  // stays the caller's: the pipeline is handed a duplicate
    unsigned node = 0;
    std::string output;
    int formatIndex = 0;  // MP4, FLV, MKV, TS
    int frameRate = 25;
    bool sound = true;
    // Called once, on a thread of the pipeline's, when the recording cannot go on: the screen's
    // stream brought no picture for kStreamSilence (it went away), or an element failed. The
    // reason is a line for the user. The owner then calls Stop, which keeps what was recorded,
    // but not from inside this call.
    std::function<void(const std::string& reason)> streamLost;
};

// How long the screen's stream may bring no picture before it is taken for gone. The source
// repeats the last picture every second while the screen does not change.
inline constexpr std::chrono::seconds kStreamSilence{5};

// GStreamer in-process: pipewiresrc -> videoconvert -> videorate -> x264enc, and pulsesrc of
// the default monitor -> AAC, into one muxer, on the pipeline's one clock. It ends with
// end-of-stream, so that the muxer writes its index and the file is whole, as "q" does for the
// tool. Nothing of it waits for a source: a stream that has gone away can hold its source's
// streaming thread for good, so the end-of-stream enters behind the sources, and whatever may
// wait on GStreamer's locks does so on a thread that is left behind once its time is up.
class RecordingPipeline {
  public:
    RecordingPipeline() = default;
    ~RecordingPipeline();
    RecordingPipeline(const RecordingPipeline&) = delete;
    RecordingPipeline& operator=(const RecordingPipeline&) = delete;

    // Builds and plays the pipeline; returns once the first picture has passed, or false (with
    // Error()) when an element is missing, the stream fails or no picture comes within the limit.
    bool Start(const PipelineSettings& settings, std::chrono::milliseconds limit);
    // End-of-stream, then waits up to the limit for the muxer to finish; false when it did not.
    // Returns within the limit and a few seconds more, whatever the sources do.
    bool Stop(std::chrono::milliseconds limit);
    const std::string& Error() const { return error_; }

  private:
    // What the pad probes note, shared with them: a pipeline left behind may still run them.
    struct Pictures {
        std::atomic<bool> arrived{false};  // a picture has reached the encoder
        // When the last picture left the screen's source (steady clock, nanoseconds).
        std::atomic<long long> last{0};
    };

    bool Fail(std::string message);
    std::string BusError(std::chrono::milliseconds wait);
    // The watch of a running recording: bus errors and a silent stream, told to `lost`.
    void Watch(std::function<void(const std::string&)> lost);
    void EndWatch();
    // Takes the pipeline to NULL and lets it go, on a thread that is left behind when the
    // change does not finish in time.
    void Release();

    GstElement* pipeline_ = nullptr;
    // Where end-of-stream enters: the queues' inputs, behind the sources.
    GstPad* videoEnd_ = nullptr;
    GstPad* audioEnd_ = nullptr;
    std::shared_ptr<Pictures> pictures_ = std::make_shared<Pictures>();
    int fd_ = -1;
    std::string error_;
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool watchEnding_ = false;
    std::thread watcher_;
};

}  // namespace vantaro::screencast

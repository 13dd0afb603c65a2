#include "screencast/recording_pipeline.h"

#include <fcntl.h>
#include <gst/gst.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <vector>

namespace vantaro::screencast {

namespace {

bool InitialiseGStreamer(std::string& error) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        GError* problem = nullptr;
        if (!gst_init_check(nullptr, nullptr, &problem)) {
            failure = problem ? problem->message : "gst_init";
            if (problem) g_error_free(problem);
        }
    });
    error = failure;
    return failure.empty();
}

// The first of the factories that this machine has.
GstElement* MakeFirst(std::initializer_list<const char*> factories, const char* name) {
    for (const char* factory : factories) {
        if (GstElement* element = gst_element_factory_make(factory, name)) return element;
    }
    return nullptr;
}

GstElement* MakeCaps(const std::string& caps) {
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    if (!filter) return nullptr;
    GstCaps* parsed = gst_caps_from_string(caps.c_str());
    g_object_set(filter, "caps", parsed, nullptr);
    gst_caps_unref(parsed);
    return filter;
}

// A queue that holds what the encoder's look-ahead and the muxer's interleaving need in a live
// pipeline: the default second is less than x264's latency, and the pipeline then cannot
// settle its latency.
GstElement* MakeQueue() {
    GstElement* queue = gst_element_factory_make("queue", nullptr);
    if (queue) {
        g_object_set(queue, "max-size-time", static_cast<guint64>(5 * GST_SECOND),
                     "max-size-buffers", 0u, "max-size-bytes", 0u, nullptr);
    }
    return queue;
}

long long SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The probes' data: a share of what they note, dropped with the probe.
template <typename Shared>
gpointer ProbeShare(const std::shared_ptr<Shared>& shared) {
    return new std::shared_ptr<Shared>(shared);
}
template <typename Shared>
void DropProbeShare(gpointer data) {
    delete static_cast<std::shared_ptr<Shared>*>(data);
}

// How long the pipeline may take to reach NULL before it is left to its thread.
constexpr std::chrono::seconds kReleaseLimit{5};

// Runs `work` on a thread of its own and waits for it up to `limit`; false when the time ran out,
// and then the thread is left to finish (or not) by itself. What the work touches must be its
// own (references it holds).
bool WithinLimit(std::function<void()> work, std::chrono::milliseconds limit) {
    struct Done {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    std::thread([done, work = std::move(work)] {
        work();
        std::lock_guard lock(done->mutex);
        done->done = true;
        done->finished.notify_all();
    }).detach();
    std::unique_lock lock(done->mutex);
    return done->finished.wait_for(lock, limit, [&done] { return done->done; });
}

// The text of an error message: the element that failed and what it said.
std::string ErrorText(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    std::string text = std::string(GST_OBJECT_NAME(GST_MESSAGE_SRC(message))) + ": " +
                       (error ? error->message : "error");
    if (error) g_error_free(error);
    g_free(debug);
    return text;
}

}  // namespace

RecordingPipeline::~RecordingPipeline() {
    EndWatch();
    Release();
    if (fd_ >= 0) close(fd_);
}

void RecordingPipeline::Release() {
    for (GstPad** pad : {&videoEnd_, &audioEnd_}) {
        if (*pad) gst_object_unref(*pad);
        *pad = nullptr;
    }
    if (!pipeline_) return;
    GstElement* pipeline = pipeline_;
    pipeline_ = nullptr;
    // A source stuck on a stream that went away may keep the change waiting; the pipeline is
    // then the thread's, and the recording goes on without it.
    WithinLimit(
        [pipeline] {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        },
        kReleaseLimit);
}

bool RecordingPipeline::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

std::string RecordingPipeline::BusError(std::chrono::milliseconds wait) {
    GstBus* bus = gst_element_get_bus(pipeline_);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, static_cast<GstClockTime>(wait.count()) * GST_MSECOND, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (!message) return {};
    std::string text = ErrorText(message);
    gst_message_unref(message);
    return text;
}

bool RecordingPipeline::Start(const PipelineSettings& settings, std::chrono::milliseconds limit) {
    std::string problem;
    if (!InitialiseGStreamer(problem)) return Fail("GStreamer：" + problem);
    // The element closes the descriptor it is given when it disconnects; ours stays ours.
    fd_ = fcntl(settings.pipewireFd, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) return Fail("PipeWire 连接无效");

    pipeline_ = gst_pipeline_new("recording");
    GstElement* source = gst_element_factory_make("pipewiresrc", "screen");
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement* rate = gst_element_factory_make("videorate", nullptr);
    GstElement* raw =
        MakeCaps("video/x-raw,format=I420,framerate=" + std::to_string(settings.frameRate) + "/1");
    GstElement* videoQueue = MakeQueue();
    GstElement* encoder = gst_element_factory_make("x264enc", nullptr);
    static const char* const kMuxers[][2] = {
        {"mp4mux", nullptr}, {"flvmux", nullptr}, {"matroskamux", nullptr}, {"mpegtsmux", nullptr}};
    const int format =
        settings.formatIndex >= 0 && settings.formatIndex < 4 ? settings.formatIndex : 0;
    GstElement* muxer = gst_element_factory_make(kMuxers[format][0], "muxer");
    GstElement* sink = gst_element_factory_make("filesink", nullptr);
    GstElement* video[] = {source, convert, rate, raw, videoQueue, encoder};
    for (GstElement* element : video) {
        if (!element)
            return Fail("缺少 GStreamer 组件（gstreamer1.0-pipewire、plugins-good/ugly）");
    }
    if (!muxer || !sink) return Fail(std::string("缺少 GStreamer 组件：") + kMuxers[format][0]);
    gst_bin_add_many(GST_BIN(pipeline_), source, convert, rate, raw, videoQueue, encoder, muxer,
                     sink, nullptr);

    const std::string node = std::to_string(settings.node);
    // keepalive-time repeats the last picture while the screen does not change, since a
    // compositor sends pictures only on damage; do-timestamp puts them on the pipeline's clock.
    g_object_set(source, "fd", fd_, "path", node.c_str(), "do-timestamp", TRUE, "keepalive-time",
                 1000, nullptr);
    // The quality the tool's libx264 gives by default: constant quality 23, preset medium.
    gst_util_set_object_arg(G_OBJECT(encoder), "pass", "qual");
    g_object_set(encoder, "quantizer", 23u, nullptr);
    gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", "medium");
    g_object_set(sink, "location", settings.output.c_str(), nullptr);
    if (format == 1) g_object_set(muxer, "streamable", FALSE, nullptr);
    if (!gst_element_link_many(source, convert, rate, raw, videoQueue, encoder, nullptr) ||
        !gst_element_link(encoder, muxer) || !gst_element_link(muxer, sink)) {
        return Fail("GStreamer 管线无法连接（视频）");
    }

    if (settings.sound) {
        GstElement* sound = gst_element_factory_make("pulsesrc", "sound");
        GstElement* audioConvert = gst_element_factory_make("audioconvert", nullptr);
        GstElement* resample = gst_element_factory_make("audioresample", nullptr);
        GstElement* audioQueue = MakeQueue();
        GstElement* aac = MakeFirst({"voaacenc", "avenc_aac", "fdkaacenc"}, nullptr);
        // The parser gives each muxer the AAC framing it takes (MPEG-TS wants ADTS).
        GstElement* aacParse = gst_element_factory_make("aacparse", nullptr);
        GstElement* audio[] = {sound, audioConvert, resample, audioQueue, aac, aacParse};
        for (GstElement* element : audio) {
            if (!element) {
                return Fail("缺少 GStreamer 组件（gstreamer1.0-pulseaudio、AAC 编码器）");
            }
        }
        gst_bin_add_many(GST_BIN(pipeline_), sound, audioConvert, resample, audioQueue, aac,
                         aacParse, nullptr);
        g_object_set(sound, "device", "@DEFAULT_MONITOR@", nullptr);
        if (!gst_element_link_many(sound, audioConvert, resample, audioQueue, aac, aacParse,
                                   nullptr) ||
            !gst_element_link(aacParse, muxer)) {
            return Fail("GStreamer 管线无法连接（声音）");
        }
        audioEnd_ = gst_element_get_static_pad(audioQueue, "sink");
    }

    GstPad* pad = gst_element_get_static_pad(encoder, "sink");
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer data) {
            (*static_cast<std::shared_ptr<Pictures>*>(data))->arrived = true;
            return GST_PAD_PROBE_REMOVE;
        },
        ProbeShare(pictures_), DropProbeShare<Pictures>);
    gst_object_unref(pad);
    pad = gst_element_get_static_pad(source, "src");
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer data) {
            (*static_cast<std::shared_ptr<Pictures>*>(data))->last = SteadyNow();
            return GST_PAD_PROBE_OK;
        },
        ProbeShare(pictures_), DropProbeShare<Pictures>);
    gst_object_unref(pad);
    videoEnd_ = gst_element_get_static_pad(videoQueue, "sink");

    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        std::string reason = BusError(std::chrono::milliseconds(1000));
        return Fail("录制无法开始" + (reason.empty() ? std::string() : "：" + reason));
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pictures_->arrived) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return Fail("PipeWire 在限时内没有送来屏幕画面");
        }
        std::string reason = BusError(std::chrono::milliseconds(50));
        if (!reason.empty()) return Fail("录制失败：" + reason);
    }
    pictures_->last = SteadyNow();
    watchEnding_ = false;
    watcher_ = std::thread(&RecordingPipeline::Watch, this, settings.streamLost);
    return true;
}

void RecordingPipeline::Watch(std::function<void(const std::string&)> lost) {
    GstBus* bus = gst_element_get_bus(pipeline_);
    std::string reason;
    std::unique_lock lock(watchMutex_);
    while (!watchEnding_) {
        if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            reason = "录制中断：" + ErrorText(message);
            gst_message_unref(message);
            break;
        }
        const auto silent = std::chrono::nanoseconds(SteadyNow() - pictures_->last.load());
        if (silent >= kStreamSilence) {
            reason =
                "录制中断：屏幕画面流 " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(silent).count()) +
                " 秒没有送来画面（提供画面的程序可能已退出），已录下的部分会保存";
            break;
        }
        watchWake_.wait_for(lock, std::chrono::milliseconds(250));
    }
    lock.unlock();
    gst_object_unref(bus);
    if (!reason.empty() && lost) lost(reason);
}

void RecordingPipeline::EndWatch() {
    {
        std::lock_guard lock(watchMutex_);
        watchEnding_ = true;
    }
    watchWake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
}

bool RecordingPipeline::Stop(std::chrono::milliseconds limit) {
    if (!pipeline_) return false;
    EndWatch();
    // End-of-stream behind the sources, at the queues' inputs: sent to a source, it would wait for
    // the source's streaming lock, which a source whose stream went away holds for good. What is
    // still upstream of the queues (a picture or two) is left out. The send itself may wait for a
    // queue that is full, so it runs on a thread that holds what it uses and is left behind when
    // the file does not finish in time.
    std::vector<GstPad*> ends;
    for (GstPad* pad : {videoEnd_, audioEnd_}) {
        if (pad) ends.push_back(GST_PAD(gst_object_ref(pad)));
    }
    auto* pipeline = GST_ELEMENT(gst_object_ref(pipeline_));
    std::thread([ends, pipeline] {
        for (GstPad* pad : ends) {
            gst_pad_send_event(pad, gst_event_new_eos());
            gst_object_unref(pad);
        }
        gst_object_unref(pipeline);
    }).detach();
    GstBus* bus = gst_element_get_bus(pipeline_);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, static_cast<GstClockTime>(limit.count()) * GST_MSECOND,
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    bool finished = false;
    if (!message) {
        Fail("文件没有在限时内写完");
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        Fail("录制出错：" + ErrorText(message));
    } else {
        finished = true;
    }
    if (message) gst_message_unref(message);
    Release();
    return finished;
}

}  // namespace vantaro::screencast

#include "shell/local_operations_handler.h"

#include "operations/batch_outputs.h"
#include "operations/clip.h"
#include "operations/effect_chain.h"
#include "operations/picture_in_picture.h"
#include "operations/picture_watermark.h"
#include "shell/operation_start.h"
#include "shell/processing_tab.h"

namespace vantaro::shell {

namespace {

std::string Utf8(const QLineEdit* edit) {
    return edit->text().toUtf8().toStdString();
}

}  // namespace

void WireEffects(ProcessingTab& tab, ShellServices& services) {
    WireRowOperation(
        tab.effects->start, tab, services,
        [](const ProcessingTab& page) -> std::optional<core::Notice> {
            operations::PrepareEffectsStart(OutputRootText(page));
            return std::nullopt;
        },
        [](const ProcessingTab&) { return operations::EffectsOutputs(); },
        operations::EffectChainWorker);
}

void WireWatermark(ProcessingTab& tab, ShellServices& services) {
    WireRowOperation(
        tab.watermark->start, tab, services,
        [](const ProcessingTab& page) {
            return operations::CheckWatermarkStart(OutputRootText(page),
                                                   Utf8(page.watermark->logoPath));
        },
        [](const ProcessingTab& page) {
            return operations::WatermarkOutputs(Utf8(page.watermark->logoPath));
        },
        operations::WatermarkWorker);
}

void WireClip(ProcessingTab& tab, ShellServices& services) {
    WireRowOperation(
        tab.clip->start, tab, services,
        [](const ProcessingTab& page) -> std::optional<core::Notice> {
            operations::PrepareClipStart(OutputRootText(page));
            return std::nullopt;
        },
        [](const ProcessingTab&) { return operations::ClipOutputs(); }, operations::ClipWorker);
}

void WirePictureInPicture(ProcessingTab& tab, ShellServices& services) {
    WireRowOperation(
        tab.pip->start, tab, services,
        [](const ProcessingTab& page) {
            return operations::CheckPictureInPictureStart(OutputRootText(page),
                                                          Utf8(page.pip->insetPath));
        },
        [](const ProcessingTab& page) {
            return operations::PictureInPictureOutputs(Utf8(page.pip->insetPath));
        },
        operations::PictureInPictureWorker);
}

void WireLocalOperations(ProcessingTab& tab, ShellServices& services) {
    WireEffects(tab, services);
    WireWatermark(tab, services);
    WireClip(tab, services);
    WirePictureInPicture(tab, services);
}

}  // namespace vantaro::shell

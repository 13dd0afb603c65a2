#pragma once

namespace vantaro::shell {

class ProcessingTab;
struct ShellServices;

// The row operations that need nothing but their page and the list: effects (`按钮_杂项`),
// picture watermark (`按钮_图片水印`), clip (`按钮_剪辑视频`) and picture-in-picture
// (`按钮_画中画`). Each button creates its output folder, refuses an empty logo or inset path,
// and runs its worker over the list one row at a time; workers read the page through the
// mirrored control values as each row (or effect step) is reached, so nothing is locked.
void WireEffects(ProcessingTab& tab, ShellServices& services);
void WireWatermark(ProcessingTab& tab, ShellServices& services);
void WireClip(ProcessingTab& tab, ShellServices& services);
void WirePictureInPicture(ProcessingTab& tab, ShellServices& services);

// All four of them.
void WireLocalOperations(ProcessingTab& tab, ShellServices& services);

}  // namespace vantaro::shell

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Vantaro</name>
    <message>
        <source>1. 把视频文件或文件夹拖到“短视频处理”页的列表里，同一文件夹的视频都会列出。

2. 在下面的功能页选好设置，点对应的按钮，列表里每个视频依次处理，结果放在“当前保存路径”下按功能命名的文件夹里。

3. 列表上点右键可以全选、删除、复制，也可以停止正在处理的视频。

4. “M3U8批量下载”页把一串直播流地址依次下载成 MP4 文件，可以把任务列表文件拖到下载列表上。

5. “屏幕录像”页录制整个桌面和声音，F4 开始，F5 停止。

你好呀 (^_^)/
本软件基于开源项目 FFmpeg 制作，只是把几个常用的小功能集中在一起。
软件很简单，有些功能还没有完成。
</source>
        <translation>1. Drop video files or a folder on the list of the &quot;Video processing&quot; page: every video of that folder is listed.

2. Choose the settings on an operation page below and press its button: each video of the list is processed in turn, and the results go into folders named after the operation under the save folder.

3. Right-click the list to check all, delete, copy, or stop the videos being processed.

4. The &quot;M3U8 batch download&quot; page downloads a series of stream addresses into MP4 files one by one; a task-list file can be dropped on the download list.

5. The &quot;Screen recording&quot; page records the whole desktop with sound: F4 starts, F5 stops.

Hello (^_^)/
This program is built on the open-source FFmpeg project and gathers a few handy tools in one place.
It is simple, and some features are not finished yet.
</translation>
    </message>
    <message>
        <source>CPU使用:</source>
        <translation>CPU usage:</translation>
    </message>
    <message>
        <source>CPU使用率:%1%</source>
        <translation>CPU usage: %1%</translation>
    </message>
    <message>
        <source>M3U8 地址依次下载成 MP4</source>
        <translation>M3U8 addresses downloaded into MP4 one by one</translation>
    </message>
    <message>
        <source>M3U8地址：</source>
        <translation>M3U8 address:</translation>
    </message>
    <message>
        <source>M3U8批量下载</source>
        <translation>M3U8 batch download</translation>
    </message>
    <message>
        <source>NVIDIA显卡加速</source>
        <translation>NVIDIA GPU acceleration</translation>
    </message>
    <message>
        <source>Vantaro：FFmpeg 批量处理、M3U8 批量下载和屏幕录像。</source>
        <translation>Vantaro: FFmpeg batch processing, M3U8 batch download and screen recording.</translation>
    </message>
    <message>
        <source>X轴百分比：</source>
        <translation>X percent:</translation>
    </message>
    <message>
        <source>X轴：</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y轴百分比：</source>
        <translation>Y percent:</translation>
    </message>
    <message>
        <source>Y轴：</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>下载地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>下载完成</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>下载状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>不使用硬件加速</source>
        <translation>No hardware acceleration</translation>
    </message>
    <message>
        <source>不支持的地址</source>
        <translation>Unsupported address</translation>
    </message>
    <message>
        <source>不是普通文件：</source>
        <translation>Not a regular file: </translation>
    </message>
    <message>
        <source>亮度:</source>
        <translation>Brightness:</translation>
    </message>
    <message>
        <source>任务列表</source>
        <translation>Task list</translation>
    </message>
    <message>
        <source>位置越长等待时间越久</source>
        <translation>The later the position, the longer the wait</translation>
    </message>
    <message>
        <source>保存路径不存在：</source>
        <translation>The save folder does not exist: </translation>
    </message>
    <message>
        <source>保存路径：</source>
        <translation>Save folder:</translation>
    </message>
    <message>
        <source>停止录屏(F5)</source>
        <translation>Stop recording (F5)</translation>
    </message>
    <message>
        <source>停止选中</source>
        <translation>Stop checked</translation>
    </message>
    <message>
        <source>全屏模式</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>全部停止</source>
        <translation>Stop &amp;all</translation>
    </message>
    <message>
        <source>全部完毕自动关机</source>
        <translation>Power off when all done</translation>
    </message>
    <message>
        <source>全部选中</source>
        <translation>Check all</translation>
    </message>
    <message>
        <source>全部选择</source>
        <translation>Check all</translation>
    </message>
    <message>
        <source>内存:</source>
        <translation>Memory:</translation>
    </message>
    <message>
        <source>准备就绪...</source>
        <translation>Ready...</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>创建窗口失败！</source>
        <translation>Could not create the window!</translation>
    </message>
    <message>
        <source>删除视频当中重复帧</source>
        <translation>Drop duplicate frames</translation>
    </message>
    <message>
        <source>删除选中</source>
        <translation>Delete checked</translation>
    </message>
    <message>
        <source>删除选择</source>
        <translation>Delete checked</translation>
    </message>
    <message>
        <source>前后剪切</source>
        <translation>Trim start and end</translation>
    </message>
    <message>
        <source>剪切时间:</source>
        <translation>Cut seconds:</translation>
    </message>
    <message>
        <source>剪辑视频</source>
        <translation>C&amp;lip</translation>
    </message>
    <message>
        <source>去除水印</source>
        <translation>Delogo</translation>
    </message>
    <message>
        <source>反向选中</source>
        <translation>Invert checks</translation>
    </message>
    <message>
        <source>反锐化</source>
        <translation>Unsharp</translation>
    </message>
    <message>
        <source>取消关机</source>
        <translation>Cancel power-off</translation>
    </message>
    <message>
        <source>右上角</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>右下角</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>右边边距：</source>
        <translation>Right margin:</translation>
    </message>
    <message>
        <source>同时处理</source>
        <translation>Rows at once</translation>
    </message>
    <message>
        <source>含有空字节</source>
        <translation>Contains a NUL byte</translation>
    </message>
    <message>
        <source>图片位置：</source>
        <translation>Picture position:</translation>
    </message>
    <message>
        <source>图片水印</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>图片路径：</source>
        <translation>Picture:</translation>
    </message>
    <message>
        <source>在用户配置文件夹里保存各项设置和窗口位置，下次启动时恢复</source>
        <translation>Keep every setting and the window's place in the user's config folder and restore them at start</translation>
    </message>
    <message>
        <source>地址错误</source>
        <translation>Bad address</translation>
    </message>
    <message>
        <source>均匀噪音</source>
        <translation>Uniform noise</translation>
    </message>
    <message>
        <source>复制M3U8地址</source>
        <translation>Copy M3U8 address</translation>
    </message>
    <message>
        <source>复制文件名称</source>
        <translation>Copy file name</translation>
    </message>
    <message>
        <source>复制时长</source>
        <translation>Copy duration</translation>
    </message>
    <message>
        <source>多次导入</source>
        <translation>Import more</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>如有问题请联系开发者。</source>
        <translation>If there is a problem, please contact the developer.</translation>
    </message>
    <message>
        <source>字幕文件复制失败：</source>
        <translation>Could not copy the subtitle file: </translation>
    </message>
    <message>
        <source>字幕路径：</source>
        <translation>Subtitles:</translation>
    </message>
    <message>
        <source>存放目录:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>定制功能请联系：（在此填写联系方式）</source>
        <translation>For custom features contact: (contact details here)</translation>
    </message>
    <message>
        <source>宽度：</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>导入任务列表</source>
        <translation>Import task list</translation>
    </message>
    <message>
        <source>导入任务列表…</source>
        <translation>Import task list…</translation>
    </message>
    <message>
        <source>小单</source>
        <translation>File</translation>
    </message>
    <message>
        <source>屏幕录像</source>
        <translation>Screen recording</translation>
    </message>
    <message>
        <source>工具超过这么多秒没有任何输出就结束它，0 表示不限</source>
        <translation>End the tool when it prints nothing for this many seconds; 0 means no limit</translation>
    </message>
    <message>
        <source>左上角</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>左下角</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>已经完成</source>
        <translation>Already done</translation>
    </message>
    <message>
        <source>已被停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>帧率</source>
        <translation>Frame rate</translation>
    </message>
    <message>
        <source>帧率：</source>
        <translation>Frame rate:</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>开始下载</source>
        <translation>&amp;Start download</translation>
    </message>
    <message>
        <source>开始处理</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>开始录屏(F4)</source>
        <translation>Start recording (F4)</translation>
    </message>
    <message>
        <source>开始时间:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>当前下载路径不存在！</source>
        <translation>The output folder does not exist!</translation>
    </message>
    <message>
        <source>找不到：</source>
        <translation>Not found: </translation>
    </message>
    <message>
        <source>找不到这 %1 个路径：</source>
        <translation>These %1 paths were not found:</translation>
    </message>
    <message>
        <source>当前保存路径：</source>
        <translation>Save folder:</translation>
    </message>
    <message>
        <source>当前有任务正在处理，请等它完成或停止后再开始！</source>
        <translation>A task is running; wait for it to finish or stop it before starting again!</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>录制时长:</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>录制时长至少 1 秒</source>
        <translation>Record at least 1 second</translation>
    </message>
    <message>
        <source>截图位置：</source>
        <translation>Snapshot at:</translation>
    </message>
    <message>
        <source>截图失败：</source>
        <translation>Snapshot failed: </translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>打开保存目录</source>
        <translation>Open save folder</translation>
    </message>
    <message>
        <source>打开目录</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>执行转码命令</source>
        <translation>&amp;Convert</translation>
    </message>
    <message>
        <source>批处理进度</source>
        <translation>Batch progress</translation>
    </message>
    <message>
        <source>批量下载</source>
        <translation>Batch download</translation>
    </message>
    <message>
        <source>找不到路径：</source>
        <translation>No such path: </translation>
    </message>
    <message>
        <source>把图片拖到这里</source>
        <translation>Drop a picture</translation>
    </message>
    <message>
        <source>把字幕文件拖到这里</source>
        <translation>Drop a subtitle file here</translation>
    </message>
    <message>
        <source>把视频拖到这里</source>
        <translation>Drop a video here</translation>
    </message>
    <message>
        <source>把音乐文件拖到这里</source>
        <translation>Drop music</translation>
    </message>
    <message>
        <source>拖入视频，一键批量处理</source>
        <translation>Drop videos, process them all with one click</translation>
    </message>
    <message>
        <source>授权失败</source>
        <translation>Authorization failed</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>数据无效</source>
        <translation>Invalid data</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>文件名称无效</source>
        <translation>Invalid file name</translation>
    </message>
    <message>
        <source>文件名：</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>File size</translation>
    </message>
    <message>
        <source>方向选择</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>无响应</source>
        <translation>Not responding</translation>
    </message>
    <message>
        <source>无响应超时(秒)：</source>
        <translation>Stall timeout (s):</translation>
    </message>
    <message>
        <source>无法创建保存目录：</source>
        <translation>Cannot create the save folder: </translation>
    </message>
    <message>
        <source>无法创建处理线程：</source>
        <translation>Cannot create a processing thread: </translation>
    </message>
    <message>
        <source>无法创建输出文件夹：</source>
        <translation>Cannot create the output folder: </translation>
    </message>
    <message>
        <source>无法创建输出目录：</source>
        <translation>Cannot create the output folder: </translation>
    </message>
    <message>
        <source>无法启动下载工具：</source>
        <translation>Cannot start the download tool: </translation>
    </message>
    <message>
        <source>无法启动工具：</source>
        <translation>Cannot start the tool: </translation>
    </message>
    <message>
        <source>无法识别的文字编码</source>
        <translation>Unrecognised text encoding</translation>
    </message>
    <message>
        <source>无法读取任务列表：</source>
        <translation>Cannot read the task list: </translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>是否录制声音</source>
        <translation>Record sound</translation>
    </message>
    <message>
        <source>是否录制鼠标</source>
        <translation>Record the mouse</translation>
    </message>
    <message>
        <source>也列出其他视频格式</source>
        <translation>Also list other video types</translation>
    </message>
    <message>
        <source>添加文件夹时也列出 .mov .m4v .webm .mpg .mpeg .m2ts .mts .3gp 视频</source>
        <translation>When a folder is added, also list its .mov .m4v .webm .mpg .mpeg .m2ts .mts .3gp videos</translation>
    </message>
    <message>
        <source>未列出 %1 个其他格式的视频（%2），在软件设置中勾选“也列出其他视频格式”可列出它们</source>
        <translation>%1 videos of other types were not listed (%2); check “Also list other video types” in Settings to list them</translation>
    </message>
    <message>
        <source>是否播放提示音</source>
        <translation>Play a sound when done</translation>
    </message>
    <message>
        <source>是否显示绿框</source>
        <translation>Show the green frame</translation>
    </message>
    <message>
        <source>显卡:</source>
        <translation>GPU:</translation>
    </message>
    <message>
        <source>显示隐藏</source>
        <translation>Show/hide</translation>
    </message>
    <message>
        <source>更改保存路径</source>
        <translation>Change save folder</translation>
    </message>
    <message>
        <source>更改路径</source>
        <translation>Change folder</translation>
    </message>
    <message>
        <source>有任务正在处理，确定退出吗？</source>
        <translation>A task is still running. Exit anyway?</translation>
    </message>
    <message>
        <source>上次的处理还有 %1 行未完成，继续吗？</source>
        <translation>%1 rows of the last processing were not finished. Continue?</translation>
    </message>
    <message>
        <source>未开始</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>桌面和声音一起录，F4 开始，F5 停止</source>
        <translation>Records the desktop with sound: F4 starts, F5 stops</translation>
    </message>
    <message>
        <source>横屏变竖屏三分视频</source>
        <translation>To portrait, three panels</translation>
    </message>
    <message>
        <source>横屏转竖屏上下背景模糊</source>
        <translation>To portrait, blurred bands</translation>
    </message>
    <message>
        <source>正在转码</source>
        <translation>Converting</translation>
    </message>
    <message>
        <source>正在转码...</source>
        <translation>Converting...</translation>
    </message>
    <message>
        <source>比特率:</source>
        <translation>Bit rate:</translation>
    </message>
    <message>
        <source>没有“----”分隔</source>
        <translation>No &quot;----&quot; separator</translation>
    </message>
    <message>
        <source>没有下载地址</source>
        <translation>No download address</translation>
    </message>
    <message>
        <source>没有写出输出文件</source>
        <translation>No output file was written</translation>
    </message>
    <message>
        <source>没有可录制的屏幕：DISPLAY 未设置</source>
        <translation>No screen to record: DISPLAY is not set</translation>
    </message>
    <message>
        <source>没有找到可以打开窗口的显示器（DISPLAY 或 WAYLAND_DISPLAY）；vantaro-cli 不需要显示器</source>
        <translation>No display was found to open the window on (DISPLAY or WAYLAND_DISPLAY); vantaro-cli needs none</translation>
    </message>
    <message>
        <source>没有文件名称</source>
        <translation>No file name</translation>
    </message>
    <message>
        <source>浮雕效果</source>
        <translation>Emboss</translation>
    </message>
    <message>
        <source>淡入效果</source>
        <translation>Fade in</translation>
    </message>
    <message>
        <source>添加任务</source>
        <translation>Add &amp;task</translation>
    </message>
    <message>
        <source>添加图片水印</source>
        <translation>Add picture &amp;watermark</translation>
    </message>
    <message>
        <source>添加字幕</source>
        <translation>Subtitles</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>添加文件…</source>
        <translation>Add files…</translation>
    </message>
    <message>
        <source>添加文件夹</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>添加文件夹…</source>
        <translation>Add folder…</translation>
    </message>
    <message>
        <source>添加水印命令</source>
        <translation>&amp;Add watermark</translation>
    </message>
    <message>
        <source>添加网格线</source>
        <translation>Grid lines</translation>
    </message>
    <message>
        <source>添加视频路径：</source>
        <translation>Video path:</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>清除全部</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>渐晕特效</source>
        <translation>Vignette</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>画中画特效</source>
        <translation>PiP</translation>
    </message>
    <message>
        <source>画中画视频</source>
        <translation>&amp;Inset video</translation>
    </message>
    <message>
        <source>画板</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>短视频处理</source>
        <translation>Video processing</translation>
    </message>
    <message>
        <source>码率</source>
        <translation>Bit rate</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>没有视频流</source>
        <translation>No video stream</translation>
    </message>
    <message>
        <source>源视频是 HDR，转成 8 位 4:2:0 后颜色会发灰</source>
        <translation>The source is HDR: made 8-bit 4:2:0, its colours will look flat</translation>
    </message>
    <message>
        <source>这个格式存不下画面的旋转信息，播放时方向会不对；选 MP4 可以保留</source>
        <translation>This format cannot keep the picture's rotation, so it will play turned; choose MP4 to keep it</translation>
    </message>
    <message>
        <source>输出格式装不下的流已去掉：</source>
        <translation>Streams the output format cannot carry were left out: </translation>
    </message>
    <message>
        <source>输出格式装不下这种视频：</source>
        <translation>The output format cannot carry this video: </translation>
    </message>
    <message>
        <source>程序已在运行时交给已打开的窗口。</source>
        <translation>When the program already runs, they go to the open window.</translation>
    </message>
    <message>
        <source>等待下载</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>线宽:</source>
        <translation>Line width:</translation>
    </message>
    <message>
        <source>线程数：</source>
        <translation>Threads:</translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>编码方式：</source>
        <translation>Encoder:</translation>
    </message>
    <message>
        <source>网格x:</source>
        <translation>Grid x:</translation>
    </message>
    <message>
        <source>网格y:</source>
        <translation>Grid y:</translation>
    </message>
    <message>
        <source>网格颜色:</source>
        <translation>Grid colour:</translation>
    </message>
    <message>
        <source>翻录模式</source>
        <translation>Region recording</translation>
    </message>
    <message>
        <source>背景音乐：</source>
        <translation>Music:</translation>
    </message>
    <message>
        <source>自动关机</source>
        <translation>Power-off</translation>
    </message>
    <message>
        <source>自动关机失败：</source>
        <translation>Power-off failed: </translation>
    </message>
    <message>
        <source>自动填写参数</source>
        <translation>Fill in automatically</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>色彩变幻</source>
        <translation>Colour cycle</translation>
    </message>
    <message>
        <source>色调:</source>
        <translation>Hue:</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>视频上下翻转画面</source>
        <translation>Flip vertically</translation>
    </message>
    <message>
        <source>视频上下镜像处理</source>
        <translation>Mirror top to bottom</translation>
    </message>
    <message>
        <source>视频不变倒放声音</source>
        <translation>Reverse sound only</translation>
    </message>
    <message>
        <source>视频倒放去除声音</source>
        <translation>Reverse video, drop sound</translation>
    </message>
    <message>
        <source>视频倒放声音不变</source>
        <translation>Reverse video, keep sound</translation>
    </message>
    <message>
        <source>视频命名</source>
        <translation>Video name</translation>
    </message>
    <message>
        <source>视频和声音同时倒放</source>
        <translation>Reverse video and sound</translation>
    </message>
    <message>
        <source>视频左右翻转画面</source>
        <translation>Flip horizontally</translation>
    </message>
    <message>
        <source>视频左右镜像处理</source>
        <translation>Mirror left to right</translation>
    </message>
    <message>
        <source>视频广告</source>
        <translation>Video ad</translation>
    </message>
    <message>
        <source>视频截图</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>视频文件</source>
        <translation>Video files</translation>
    </message>
    <message>
        <source>视频文件或文件夹，像拖到列表上一样加入；</source>
        <translation>video files or folders, added as a drop on the list; </translation>
    </message>
    <message>
        <source>视频目录</source>
        <translation>Video folder</translation>
    </message>
    <message>
        <source>视频自身滚动    滚动速度：</source>
        <translation>Scroll the picture    speed:</translation>
    </message>
    <message>
        <source>视频调色</source>
        <translation>Colour adjust</translation>
    </message>
    <message>
        <source>视频逆时针90度旋转</source>
        <translation>Rotate 90° anticlockwise</translation>
    </message>
    <message>
        <source>视频顺时针90度旋转</source>
        <translation>Rotate 90° clockwise</translation>
    </message>
    <message>
        <source>视频颤抖</source>
        <translation>Shake</translation>
    </message>
    <message>
        <source>记住设置</source>
        <translation>Remember settings</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>About</translation>
    </message>
    <message>
        <source>请先把视频文件或文件夹拖放到列表中！</source>
        <translation>Drop video files or a folder on the list first!</translation>
    </message>
    <message>
        <source>请先拖拽字幕！</source>
        <translation>Drop a subtitle file first!</translation>
    </message>
    <message>
        <source>请先拖拽水印图片！</source>
        <translation>Drop a watermark picture first!</translation>
    </message>
    <message>
        <source>请先拖拽画中画视频！</source>
        <translation>Drop the inset video first!</translation>
    </message>
    <message>
        <source>请选择目录</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>请选择输出格式！</source>
        <translation>Choose an output format!</translation>
    </message>
    <message>
        <source>转码功能</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>软件设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>载入截图</source>
        <translation>Load snapshot</translation>
    </message>
    <message>
        <source>辅助杂项</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>输出文件为空</source>
        <translation>The output file is empty</translation>
    </message>
    <message>
        <source>输出文件夹无法写入：</source>
        <translation>The output folder cannot be written: </translation>
    </message>
    <message>
        <source>输出文件是空的</source>
        <translation>The output file is empty</translation>
    </message>
    <message>
        <source>边缘厚度：</source>
        <translation>Band:</translation>
    </message>
    <message>
        <source>还没写...^_^ </source>
        <translation>Not written yet...^_^ </translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>逆时针90度旋转并垂直翻转</source>
        <translation>Rotate 90° left and flip</translation>
    </message>
    <message>
        <source>选中水印</source>
        <translation>Select watermark</translation>
    </message>
    <message>
        <source>选中水印区</source>
        <translation>Select the watermark area</translation>
    </message>
    <message>
        <source>选择区域</source>
        <translation>Pick region</translation>
    </message>
    <message>
        <source>选择输出格式：</source>
        <translation>Output format:</translation>
    </message>
    <message>
        <source>透明度:</source>
        <translation>Opacity:</translation>
    </message>
    <message>
        <source>通知栏</source>
        <translation>Notification area</translation>
    </message>
    <message>
        <source>速率</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>配置信息:</source>
        <translation>Import options:</translation>
    </message>
    <message>
        <source>锐化特效</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>闪烁渐晕</source>
        <translation>Flickering vignette</translation>
    </message>
    <message>
        <source>除去水印</source>
        <translation>&amp;Remove watermark</translation>
    </message>
    <message>
        <source>随机文件名</source>
        <translation>Random file name</translation>
    </message>
    <message>
        <source>顶边边距：</source>
        <translation>Top margin:</translation>
    </message>
    <message>
        <source>顺时针90度旋转并垂直翻转</source>
        <translation>Rotate 90° right and flip</translation>
    </message>
    <message>
        <source>饱和度:</source>
        <translation>Saturation:</translation>
    </message>
    <message>
        <source>高度：</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>黑白特效</source>
        <translation>Black and white</translation>
    </message>
    <message>
        <source>提示:</source>
        <translation>Notice:</translation>
    </message>
    <message>
        <source> 个视频已完成</source>
        <translation> videos done</translation>
    </message>
    <message>
        <source>  已完成</source>
        <translation>  done</translation>
    </message>
    <message>
        <source>感谢使用本软件，</source>
        <translation>Thank you for using this program. </translation>
    </message>
    <message>
        <source> 行 · </source>
        <translation> rows · </translation>
    </message>
    <message>
        <source> 秒 · 剩余 </source>
        <translation> s · left </translation>
    </message>
    <message>
        <source> 完成, </source>
        <translation> done, </translation>
    </message>
    <message>
        <source> 失败</source>
        <translation> failed</translation>
    </message>
    <message>
        <source> 已停止</source>
        <translation> stopped</translation>
    </message>
    <message>
        <source> 未开始</source>
        <translation> not started</translation>
    </message>
    <message>
        <source> 行 </source>
        <translation> rows </translation>
    </message>
    <message>
        <source>Vantaro 屏幕录像控制台 (/bin/sh)</source>
        <translation>Vantaro screen recording console (/bin/sh)</translation>
    </message>
    <message>
        <source>Vantaro 屏幕录像控制台 (cmd.exe)</source>
        <translation>Vantaro screen recording console (cmd.exe)</translation>
    </message>
    <message>
        <source>，没有找到 FFmpeg</source>
        <translation>, FFmpeg not found</translation>
    </message>
    <message>
        <source>，使用 FFmpeg：</source>
        <translation>, using FFmpeg: </translation>
    </message>
    <message>
        <source>（版本 %1）</source>
        <translation> (version %1)</translation>
    </message>
    <message>
        <source>横幅图片 %1</source>
        <translation>Banner picture %1</translation>
    </message>
    <message>
        <source>选择颜色</source>
        <translation>Choose a colour</translation>
    </message>
    <message>
        <source>网格颜色</source>
        <translation>Grid colour</translation>
    </message>
    <message>
        <source>滚动速度</source>
        <translation>Scroll speed</translation>
    </message>
    <message>
        <source>处理列表</source>
        <translation>Processing list</translation>
    </message>
    <message>
        <source>下载列表</source>
        <translation>Download list</translation>
    </message>
    <message>
        <source>联系方式</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>录像控制台</source>
        <translation>Recording console</translation>
    </message>
    <message>
        <source>下载记录</source>
        <translation>Download log</translation>
    </message>
    <message>
        <source>录制方式：X11（x11grab）</source>
        <translation>Recording through: X11 (x11grab)</translation>
    </message>
    <message>
        <source>录制方式：Wayland（桌面门户 + PipeWire）</source>
        <translation>Recording through: Wayland (desktop portal + PipeWire)</translation>
    </message>
    <message>
        <source>长视频分段并行</source>
        <translation>Split long videos across cores</translation>
    </message>
    <message>
        <source>把一个长视频切成几段，在各个处理器核心上同时编码，再不重新编码地拼接起来</source>
        <translation>Cut a long video into slices, encode them on every processor core at once, and join them without encoding again</translation>
    </message>
    <message>
        <source>追加文件…</source>
        <translation>Append files…</translation>
    </message>
    <message>
        <source>追加文件夹…</source>
        <translation>Append folder…</translation>
    </message>
    <message>
        <source>重试失败的行</source>
        <translation>Retry failed rows</translation>
    </message>
    <message>
        <source>打开所在位置</source>
        <translation>Show result in folder</translation>
    </message>
    <message>
        <source>提醒：</source>
        <translation>Warning: </translation>
    </message>
    <message>
        <source>结果：</source>
        <translation>Result: </translation>
    </message>
    <message>
        <source>请先选中一行</source>
        <translation>Select a row first.</translation>
    </message>
    <message>
        <source>请先选择要重试的功能页</source>
        <translation>Choose the page of the operation to retry first.</translation>
    </message>
    <message>
        <source>没有失败或已停止的行</source>
        <translation>No row failed or was stopped.</translation>
    </message>
    <message>
        <source>这一行还没有结果文件</source>
        <translation>This row has no result file yet.</translation>
    </message>
    <message>
        <source>结果文件已不在：</source>
        <translation>The result file is gone: </translation>
    </message>
    <message>
        <source>没有可以打开文件夹的程序（文件管理器）：</source>
        <translation>No program (file manager) can open the folder: </translation>
    </message>
</context>
<context>
    <name>vantaro-cli</name>
    <message>
        <source>用法：</source>
        <translation>usage: </translation>
    </message>
    <message>
        <source>子命令：</source>
        <translation>subcommands:</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>options:</translation>
    </message>
    <message>
        <source>退出码：</source>
        <translation>exit codes:</translation>
    </message>
    <message>
        <source>每个子命令的全部选项：vantaro-cli SUBCOMMAND --help</source>
        <translation>Every option of a subcommand: vantaro-cli SUBCOMMAND --help</translation>
    </message>
    <message>
        <source>处理子命令（convert、effects、watermark、delogo、subtitle、clip、pip）的共同选项：</source>
        <translation>options of the processing subcommands (convert, effects, watermark, delogo, subtitle, clip, pip):</translation>
    </message>
    <message>
        <source>效果（--recipe N[,N...]）：</source>
        <translation>recipes (--recipe N[,N...]):</translation>
    </message>
    <message>
        <source>PATH 是一个视频文件（只处理它）或一个文件夹（按类型和名称列出其中的视频）；
可以给出多个 PATH，各行按给出的顺序排列。
</source>
        <translation>PATH is a video file, processed alone, or a folder, whose videos are listed by kind and
name; several PATHs may be given and their rows follow in the order given.
</translation>
    </message>
    <message>
        <source>未列出的其他格式视频，加 --all-video-types 可列出：</source>
        <translation>Videos of other types not listed (add --all-video-types to list them): </translation>
    </message>
    <message>
        <source>  0    全部完成
  1    有的行没有完成（失败或被停止）
  2    用法错误或拒绝开始（选项、路径、找不到工具）
  129  被 SIGHUP 停止：工具都已结束，各行照常输出
  130  被 Ctrl+C（SIGINT）停止：工具都已结束，各行照常输出
  143  被 SIGTERM 停止：工具都已结束，各行照常输出
</source>
        <translation>  0    all done
  1    some rows did not end done (failed or stopped)
  2    usage error or a refused start (options, paths, no media tool)
  129  stopped by SIGHUP: every tool was ended and the rows printed
  130  stopped by Ctrl+C (SIGINT): every tool was ended and the rows printed
  143  stopped by SIGTERM: every tool was ended and the rows printed
</translation>
    </message>
    <message>
        <source>把每个视频的流不经重新编码放进所选的容器，输出到 ROOT/已转码。
</source>
        <translation>Copies each video's streams into the chosen container, under ROOT/已转码.
</translation>
    </message>
    <message>
        <source>把任务列表 TASKLIST（每行 名称----地址）的每个任务下载为 MP4 文件。
</source>
        <translation>Downloads each task of TASKLIST (lines of NAME----ADDRESS) into an MP4 file.
</translation>
    </message>
    <message>
        <source>按效果编号的顺序对每个视频应用所选的效果，输出为 ROOT/短视频/STEM_ok.mp4。
效果设置：--cut S（26），--grid-x N --grid-y N --line-width N --alpha N
--colour #RRGGBB（27），--scroll-speed N（28），--saturation S --brightness B --hue H
--bitrate K（29）。
</source>
        <translation>Applies the chosen recipes to each video, in recipe order, into ROOT/短视频/STEM_ok.mp4.
Recipe settings: --cut S (26), --grid-x N --grid-y N --line-width N --alpha N
--colour #RRGGBB (27), --scroll-speed N (28), --saturation S --brightness B --hue H
--bitrate K (29).
</translation>
    </message>
    <message>
        <source>在每个视频上叠加一张图片，输出到 ROOT/已添加图片。
</source>
        <translation>Overlays a picture on each video, under ROOT/已添加图片.
</translation>
    </message>
    <message>
        <source>去除每个视频中一个矩形区域的水印，输出到 ROOT/已去除水印。
</source>
        <translation>Removes a rectangular watermark from each video, under ROOT/已去除水印.
</translation>
    </message>
    <message>
        <source>把一个 ASS 字幕烧录进每个视频，输出到 ROOT/已加文字水印。
</source>
        <translation>Burns an ASS subtitle into each video, under ROOT/已加文字水印.
</translation>
    </message>
    <message>
        <source>把每个视频剪成 --from 到 --to 之间的一段，输出到 ROOT/已剪辑视频。
</source>
        <translation>Cuts each video to the span from --from to --to, under ROOT/已剪辑视频.
</translation>
    </message>
    <message>
        <source>在每个视频上叠加另一个视频的小画面，输出到 ROOT/已画中画。
</source>
        <translation>Puts a small copy of another video over each video, under ROOT/已画中画.
</translation>
    </message>
    <message>
        <source>以 width= 和 height= 两行输出一个视频的画面尺寸。
</source>
        <translation>Prints a video's frame size as width= and height= lines.
</translation>
    </message>
    <message>
        <source>录制屏幕（和声音）指定的秒数。
</source>
        <translation>Records the screen (and its sound) for the given seconds.
</translation>
    </message>
    <message>
        <source>把 VIDEO 在指定时间的一帧保存为 JPEG 图片。
</source>
        <translation>Writes one frame of VIDEO, at the given time, as a JPEG picture.
</translation>
    </message>
    <message>
        <source>输出 --slurm 提交到作业文件夹 DIR 的批次的各行，格式和退出码与本机运行相同；
--wait 等到所有任务结束（起初每秒询问一次 Slurm，之后最多每 --poll-max S 秒（30）一次）。
</source>
        <translation>Prints the rows of the batch that --slurm submitted with the job folder DIR, as a table (or
JSON) with the exit code of a local run; --wait waits until every task has ended (asking Slurm
every second at first and every --poll-max S (30) seconds at most).
</translation>
    </message>
    <message>
        <source>把批次中没有以“完成”结束的行重新提交到同一个作业文件夹。
</source>
        <translation>Submits again, into the same job folder, the rows of the batch that did not end 完成.
</translation>
    </message>
    <message>
        <source>取消 --slurm 提交到作业文件夹 DIR 的批次中还没有结束的任务。
</source>
        <translation>Cancels the tasks not yet ended of the batch that --slurm submitted with the job folder DIR.
</translation>
    </message>
    <message>
        <source>请运行 'vantaro-cli %1 --help' 查看用法。</source>
        <translation>Try 'vantaro-cli %1 --help'.</translation>
    </message>
    <message>
        <source>请运行 'vantaro-cli --help' 查看用法。</source>
        <translation>Try 'vantaro-cli --help'.</translation>
    </message>
    <message>
        <source>未知的子命令：</source>
        <translation>Unknown subcommand: </translation>
    </message>
    <message>
        <source>缺少 PATH</source>
        <translation>Missing PATH: a video file or a folder to process</translation>
    </message>
    <message>
        <source>缺少 FILE</source>
        <translation>Missing FILE: the video to probe</translation>
    </message>
    <message>
        <source>只能给出一个 FILE</source>
        <translation>Only one FILE can be given</translation>
    </message>
    <message>
        <source>读不出画面尺寸：</source>
        <translation>Cannot read the frame size: </translation>
    </message>
    <message>
        <source>缺少 --recipe：要应用的效果编号</source>
        <translation>Missing --recipe: the numbers of the recipes to apply</translation>
    </message>
    <message>
        <source>--recipe 取效果编号 1 到 29，以逗号分隔</source>
        <translation>--recipe takes recipe numbers 1 to 29, separated by commas</translation>
    </message>
    <message>
        <source>--colour 取 #RRGGBB 形式的颜色</source>
        <translation>--colour takes a colour as #RRGGBB</translation>
    </message>
    <message>
        <source>--format 只能是 mp4、flv、mkv 或 ts：</source>
        <translation>--format takes mp4, flv, mkv or ts, not: </translation>
    </message>
    <message>
        <source>选项要取范围内的整数：</source>
        <translation>The option takes a whole number in its range: </translation>
    </message>
    <message>
        <source>--jobs 取一个整数：同时处理的行数（0 = 处理器核心数）</source>
        <translation>--jobs takes a whole number: rows at once (0 = one per processor core)</translation>
    </message>
    <message>
        <source>--split 取 auto 或分段数（0 到 64，0 = 不分段）</source>
        <translation>--split takes auto or a number of slices (0 to 64, 0 = no split)</translation>
    </message>
    <message>
        <source>--stall-timeout 取整数秒（0 = 不限）</source>
        <translation>--stall-timeout takes whole seconds (0 = no limit)</translation>
    </message>
    <message>
        <source>找不到媒体工具 ffmpeg，已查找：</source>
        <translation>The media tool ffmpeg was not found; looked for: </translation>
    </message>
    <message>
        <source>不是文件夹</source>
        <translation>not a folder</translation>
    </message>
    <message>
        <source>无法创建批处理日志：</source>
        <translation>Cannot create the batch journal: </translation>
    </message>
    <message>
        <source>无法写入批处理日志：</source>
        <translation>Cannot write the batch journal: </translation>
    </message>
    <message>
        <source>无法打开批处理日志：</source>
        <translation>Cannot open the batch journal: </translation>
    </message>
    <message>
        <source>无法读取批处理日志：</source>
        <translation>Cannot read the batch journal: </translation>
    </message>
    <message>
        <source>这个批处理正由另一个进程运行：</source>
        <translation>Another process is running this batch: </translation>
    </message>
    <message>
        <source>没有可以继续的批处理：</source>
        <translation>No batch to resume in: </translation>
    </message>
    <message>
        <source>批处理日志中的命令无法继续：</source>
        <translation>The journal&apos;s command cannot be resumed: </translation>
    </message>
    <message>
        <source>无法进入批处理开始时的文件夹：</source>
        <translation>Cannot enter the folder the batch was started in: </translation>
    </message>
    <message>
        <source>继续批处理：</source>
        <translation>Resuming the batch: </translation>
    </message>
    <message>
        <source>已删除中断时留下的临时文件：</source>
        <translation>Hidden files left by the interruption removed: </translation>
    </message>
    <message>
        <source>未完成的行可以继续：</source>
        <translation>The unfinished rows can be resumed: </translation>
    </message>
    <message>
        <source>不接受批处理日志的一行：</source>
        <translation>Refused a line of the batch journal: </translation>
    </message>
    <message>
        <source>输出不是这一批处理会给的名字</source>
        <translation>not a name this batch gives an output</translation>
    </message>
    <message>
        <source>行号超出范围</source>
        <translation>row number out of range</translation>
    </message>
    <message>
        <source>批处理没有这一行</source>
        <translation>the batch has no such row</translation>
    </message>
    <message>
        <source>与这一批处理的行不符</source>
        <translation>does not match the batch&apos;s rows</translation>
    </message>
    <message>
        <source>批处理日志中没有计划，无法继续：</source>
        <translation>The batch journal has no plan and cannot be resumed: </translation>
    </message>
    <message>
        <source>跳过批处理日志：</source>
        <translation>Passed over the batch journal: </translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>属于另一个用户</source>
        <translation>owned by another user</translation>
    </message>
    <message>
        <source>没有计划</source>
        <translation>no plan</translation>
    </message>
    <message>
        <source>不是批处理日志</source>
        <translation>not a batch journal</translation>
    </message>
    <message>
        <source>自定义位置：横向位置，画面宽度的百分比</source>
        <translation>custom position: across, in percent of the frame width</translation>
    </message>
    <message>
        <source>自定义位置：纵向位置，画面高度的百分比</source>
        <translation>custom position: down, in percent of the frame height</translation>
    </message>
    <message>
        <source>自定义位置：从横向位置再减去的像素</source>
        <translation>custom position: pixels taken off the position across</translation>
    </message>
    <message>
        <source>自定义位置：从纵向位置再减去的像素</source>
        <translation>custom position: pixels taken off the position down</translation>
    </message>
    <message>
        <source>输出根目录，不存在时创建</source>
        <translation>the output root, made when missing</translation>
    </message>
    <message>
        <source>同时处理 N 行（默认：编码为处理器核心数，convert 为两倍；0 = 处理器核心数；1 = 一次一行）</source>
        <translation>rows processed at once (by default one per processor core for encodes and twice that for convert; 0 = one per processor core; 1 = one at a time)</translation>
    </message>
    <message>
        <source>长视频分段并行：把一行的编码切成 N 段同时进行再拼接（0 = 不分段；auto：60 秒以上且同时处理的行数少于核心数时）</source>
        <translation>split long videos across cores: encode a row in N slices at once and join them (0 = no split; auto: rows of 60 s or more while fewer rows run at once than there are cores)</translation>
    </message>
    <message>
        <source>编码的子命令（effects 到 pip）还有：</source>
        <translation>The subcommands that encode (effects to pip) also take:</translation>
    </message>
    <message>
        <source>工具超过 S 秒没有输出即视为卡住并结束（0 = 不限）</source>
        <translation>seconds a silent tool is given before it is taken for hung and ended (0 = no limit)</translation>
    </message>
    <message>
        <source>把各行的结果输出为一个 JSON 对象</source>
        <translation>print the rows as one JSON object</translation>
    </message>
    <message>
        <source>不显示进度，只输出最后的表格</source>
        <translation>no progress display: the final table only</translation>
    </message>
    <message>
        <source>为每行显示工具的参数和它最后的几行输出</source>
        <translation>show each row's argument vectors and the tool's output</translation>
    </message>
    <message>
        <source>只列出各行的输入、计划的输出和参数，不写任何东西</source>
        <translation>print every row's input, planned outputs and argument vectors; write nothing</translation>
    </message>
    <message>
        <source>只列出各行的地址、计划的输出文件和参数，不下载、不写任何东西</source>
        <translation>print every row's address, planned output file and argument vector; download and write nothing</translation>
    </message>
    <message>
        <source>原因：</source>
        <translation>Reason: </translation>
    </message>
    <message>
        <source>每行结束时在 FILE 中写一行，以制表符分隔：行、输入、输出、状态、退出码、秒数、原因</source>
        <translation>one tab-separated line per row in FILE as it ends: row, input, outputs, status, exit code, seconds, reason</translation>
    </message>
    <message>
        <source>文件夹里的 .mov .m4v .webm .mpg .mpeg .m2ts .mts .3gp 视频也列出（不加时只说未列出多少）</source>
        <translation>list the .mov .m4v .webm .mpg .mpeg .m2ts .mts .3gp videos of a folder too (without it, only how many were left out is said)</translation>
    </message>
    <message>
        <source>计划的输出已经存在的行不处理，报告为 skipped</source>
        <translation>leave a row whose planned output exists untouched and report it skipped</translation>
    </message>
    <message>
        <source>把进度事件逐行以 JSON 写到标准错误或 FILE（行开始、进度、行结束、批次结束）</source>
        <translation>write progress events as JSON lines to standard error or FILE (row started, progress, row ended, batch ended)</translation>
    </message>
    <message>
        <source>不在本机运行，提交为 Slurm 作业数组（每行一个任务）</source>
        <translation>submit the batch to Slurm as a job array (one task per row) instead of running it here</translation>
    </message>
    <message>
        <source>Slurm 作业文件夹（已有的文件夹必须是空的）</source>
        <translation>the Slurm job folder (a folder that exists must be empty)</translation>
    </message>
    <message>
        <source>提交到 Slurm 分区 P</source>
        <translation>submit to the Slurm partition P</translation>
    </message>
    <message>
        <source>同时最多运行 K 个任务</source>
        <translation>run at most K tasks at once</translation>
    </message>
    <message>
        <source>每行的 CPU 数（默认：convert 为 1，编码最多为 4）</source>
        <translation>CPUs per row (default: 1 for convert, up to 4 for an encode)</translation>
    </message>
    <message>
        <source>节点上运行的 ffmpeg（默认在每个节点上查找）</source>
        <translation>the ffmpeg the nodes run (default: found on each node)</translation>
    </message>
    <message>
        <source>交给 sbatch 的参数（--time=…、--mem=…，可重复）</source>
        <translation>an argument for sbatch (--time=..., --mem=...)</translation>
    </message>
    <message>
        <source>输出的容器</source>
        <translation>the container of the outputs</translation>
    </message>
    <message>
        <source>按效果编号的顺序对每个视频应用所选的效果，输出为 ROOT/短视频/STEM_ok.mp4。
</source>
        <translation>Applies the chosen effects to each video in the order of their numbers, into ROOT/短视频/STEM_ok.mp4.
</translation>
    </message>
    <message>
        <source>要应用的效果编号（1 到 29，见下表）</source>
        <translation>the effects to apply, by number (1 to 29, listed below)</translation>
    </message>
    <message>
        <source>效果 26：从这个时间起剪 23 秒</source>
        <translation>effect 26: cut 23 seconds from this time</translation>
    </message>
    <message>
        <source>效果 27：横向的格数</source>
        <translation>effect 27: cells across</translation>
    </message>
    <message>
        <source>效果 27：纵向的格数</source>
        <translation>effect 27: cells down</translation>
    </message>
    <message>
        <source>效果 27：网格线的宽度（像素）</source>
        <translation>effect 27: line width (pixels)</translation>
    </message>
    <message>
        <source>效果 27：网格线的不透明度（百分比）</source>
        <translation>effect 27: line opacity (percent)</translation>
    </message>
    <message>
        <source>效果 27：网格线的颜色</source>
        <translation>effect 27: line colour</translation>
    </message>
    <message>
        <source>效果 28：每帧滚动的像素</source>
        <translation>effect 28: pixels scrolled per frame</translation>
    </message>
    <message>
        <source>效果 29：饱和度</source>
        <translation>effect 29: saturation</translation>
    </message>
    <message>
        <source>效果 29：亮度</source>
        <translation>effect 29: brightness</translation>
    </message>
    <message>
        <source>效果 29：色调（度）</source>
        <translation>effect 29: hue (degrees)</translation>
    </message>
    <message>
        <source>效果 29：视频码率（kbit/s）</source>
        <translation>effect 29: video bit rate (kbit/s)</translation>
    </message>
    <message>
        <source>叠加的图片</source>
        <translation>the picture laid over each video</translation>
    </message>
    <message>
        <source>位置：0 自定义（下面四个值），1 左上角，2 左下角，3 右上角，4 右下角</source>
        <translation>position: 0 custom (the four values below), 1 top left, 2 bottom left, 3 top right, 4 bottom right</translation>
    </message>
    <message>
        <source>要去除的矩形：左上角和宽高（像素）</source>
        <translation>the rectangle to clear: top-left corner, width and height (pixels)</translation>
    </message>
    <message>
        <source>矩形边缘的模糊带宽（像素）</source>
        <translation>width of the blurred band at its edge (pixels)</translation>
    </message>
    <message>
        <source>在输出中画出矩形的边框</source>
        <translation>draw the rectangle in the output</translation>
    </message>
    <message>
        <source>ASS 字幕文件</source>
        <translation>the ASS subtitle file</translation>
    </message>
    <message>
        <source>视频编码器（没有 NVIDIA 显卡时用 libx264）</source>
        <translation>the video encoder (libx264 where no NVIDIA GPU opens)</translation>
    </message>
    <message>
        <source>画面尺寸，宽x高（像素）；不给出时不变</source>
        <translation>frame size as WxH (pixels); unchanged when not given</translation>
    </message>
    <message>
        <source>视频码率，如 512k 或 2M；不给出时不变</source>
        <translation>video bit rate such as 512k or 2M; unchanged when not given</translation>
    </message>
    <message>
        <source>帧率；不给出时不变</source>
        <translation>frames per second; unchanged when not given</translation>
    </message>
    <message>
        <source>开始时间，HH:MM:SS[.ff] 或秒数</source>
        <translation>start time</translation>
    </message>
    <message>
        <source>结束时间，在开始时间之后</source>
        <translation>end time, after the start</translation>
    </message>
    <message>
        <source>叠加的小画面视频</source>
        <translation>the inset video laid over each video</translation>
    </message>
    <message>
        <source>每个下载的线程数</source>
        <translation>threads per download</translation>
    </message>
    <message>
        <source>保存的文件夹（必须已经存在）</source>
        <translation>the folder to save into (must exist)</translation>
    </message>
    <message>
        <source>录制的秒数</source>
        <translation>seconds to record</translation>
    </message>
    <message>
        <source>录制方式（默认按会话选择）</source>
        <translation>the way to record (default: chosen by the session)</translation>
    </message>
    <message>
        <source>保存的文件夹，不存在时创建</source>
        <translation>the folder to save into, made when missing</translation>
    </message>
    <message>
        <source>文件名的开头</source>
        <translation>the start of the file name</translation>
    </message>
    <message>
        <source>不录声音</source>
        <translation>record no sound</translation>
    </message>
    <message>
        <source>取帧的时间，HH:MM:SS[.ff] 或秒数</source>
        <translation>time of the frame</translation>
    </message>
    <message>
        <source>等到所有任务结束</source>
        <translation>wait until every task has ended</translation>
    </message>
    <message>
        <source>等待时最多每 S 秒询问一次 Slurm</source>
        <translation>while waiting, ask Slurm at most every S seconds</translation>
    </message>
    <message>
        <source>把提交的作业输出为一个 JSON 对象</source>
        <translation>print the submitted job as one JSON object</translation>
    </message>
    <message>
        <source>继续一个被中断的批处理：JOURNAL 或最新的、没有进程在运行的批处理日志。
</source>
        <translation>Resumes an interrupted batch: JOURNAL, or the newest journal that no process runs.
</translation>
    </message>
    <message>
        <source>列出保留的批处理日志</source>
        <translation>list the kept journals</translation>
    </message>
    <message>
        <source>%1 取 %2 到 %3 的整数，不能是：%4</source>
        <translation>%1 takes a whole number from %2 to %3, not: %4</translation>
    </message>
    <message>
        <source>%1 取 %2 到 %3 的数，不能是：%4</source>
        <translation>%1 takes a number from %2 to %3, not: %4</translation>
    </message>
    <message>
        <source>%1 取 HH:MM:SS[.ff] 形式的时间或秒数（0 到 %2 秒），不能是：%3</source>
        <translation>%1 takes a time as HH:MM:SS[.ff] or seconds (0 to %2 s), not: %3</translation>
    </message>
    <message>
        <source>%1 取 %2 之一，不能是：%3</source>
        <translation>%1 takes one of %2, not: %3</translation>
    </message>
    <message>
        <source>%1 指向的文件不存在：%2</source>
        <translation>%1 names a file that does not exist: %2</translation>
    </message>
    <message>
        <source>%1 要指向一个文件：%2</source>
        <translation>%1 must name a file: %2</translation>
    </message>
    <message>
        <source>未知的选项 %1</source>
        <translation>Unknown option %1</translation>
    </message>
    <message>
        <source>未知的选项 %1（是不是 %2？）</source>
        <translation>Unknown option %1 (did you mean %2?)</translation>
    </message>
    <message>
        <source>选项 %1 不取值</source>
        <translation>Option %1 takes no value</translation>
    </message>
    <message>
        <source>选项 %1 需要一个值</source>
        <translation>Option %1 needs a value</translation>
    </message>
    <message>
        <source>缺少 %1 %2：%3</source>
        <translation>Missing %1 %2: %3</translation>
    </message>
    <message>
        <source>未知的子命令：%1（是不是 %2？）</source>
        <translation>Unknown subcommand: %1 (did you mean %2?)</translation>
    </message>
    <message>
        <source>剩余 %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>%1/%2 行  %3%  用时 %4</source>
        <translation>%1/%2 rows  %3%  took %4</translation>
    </message>
    <message>
        <source>%1/%2 行  %3%  剩余 %4</source>
        <translation>%1/%2 rows  %3%  %4 left</translation>
    </message>
    <message>
        <source>HH:MM:SS[.ff] 或秒数，最多 %1 秒</source>
        <translation>HH:MM:SS[.ff] or seconds, at most %1</translation>
    </message>
    <message>
        <source>默认 %1</source>
        <translation>default %1</translation>
    </message>
    <message>
        <source>必须给出</source>
        <translation>required</translation>
    </message>
    <message>
        <source>可重复</source>
        <translation>repeatable</translation>
    </message>
    <message>
        <source>示例：</source>
        <translation>example:</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>--colour 取 #RRGGBB 形式的颜色：</source>
        <translation>--colour takes a colour as #RRGGBB, not: </translation>
    </message>
    <message>
        <source>--to 要在 --from 之后：</source>
        <translation>--to must come after --from: </translation>
    </message>
    <message>
        <source>--size 取 宽x高 形式的画面尺寸（如 1280x720）：</source>
        <translation>--size takes a frame size as WxH (such as 1280x720), not: </translation>
    </message>
    <message>
        <source>--bitrate 取码率，如 512k 或 2M：</source>
        <translation>--bitrate takes a rate such as 512k or 2M, not: </translation>
    </message>
    <message>
        <source>--rect 取 X:Y:W:H 四个整数（像素）：</source>
        <translation>--rect takes four whole numbers X:Y:W:H (pixels), not: </translation>
    </message>
    <message>
        <source>--progress 取 jsonl 或 jsonl=FILE：</source>
        <translation>--progress takes jsonl or jsonl=FILE, not: </translation>
    </message>
    <message>
        <source>无法写入作业日志：</source>
        <translation>Cannot write the job log: </translation>
    </message>
    <message>
        <source>无法写入进度文件：</source>
        <translation>Cannot write the progress file: </translation>
    </message>
    <message>
        <source>它是这一批处理的输入</source>
        <translation>it is an input of this batch</translation>
    </message>
    <message>
        <source>它是这一批处理计划的输出</source>
        <translation>it is a planned output of this batch</translation>
    </message>
    <message>
        <source>它是这一批处理读取的文件</source>
        <translation>it is a file this batch reads</translation>
    </message>
    <message>
        <source>它是批处理日志</source>
        <translation>it is a batch journal</translation>
    </message>
    <message>
        <source>它在批处理日志的文件夹中</source>
        <translation>it is in the folder of the batch journals</translation>
    </message>
    <message>
        <source>它是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>它不是普通文件、FIFO 或终端</source>
        <translation>it is not a regular file, a FIFO or a terminal</translation>
    </message>
    <message>
        <source>它也是进度文件</source>
        <translation>it is also the progress file</translation>
    </message>
    <message>
        <source>输出已经存在：</source>
        <translation>The output exists already: </translation>
    </message>
    <message>
        <source>这一批处理没有日志，中断后无法继续。</source>
        <translation>This batch keeps no journal and cannot be resumed after an interruption.</translation>
    </message>
    <message>
        <source>只是预演：没有创建、写入或删除任何东西。</source>
        <translation>Dry run: nothing was created, written or removed.</translation>
    </message>
    <message>
        <source>已跳过</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>运行中</source>
        <translation>running</translation>
    </message>
    <message>
        <source>可继续</source>
        <translation>resumable</translation>
    </message>
    <message>
        <source>无法继续</source>
        <translation>not resumable</translation>
    </message>
    <message>
        <source>日志</source>
        <translation>journal</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>command</translation>
    </message>
    <message>
        <source>行数</source>
        <translation>rows</translation>
    </message>
    <message>
        <source>未完成</source>
        <translation>not done</translation>
    </message>
    <message>
        <source>  0    成功
  1    失败（工具失败或读不出结果）
  2    用法错误或拒绝开始（选项、路径、找不到工具）
  130  被 Ctrl+C（SIGINT）停止（SIGTERM 143，SIGHUP 129）
</source>
        <translation>  0    done
  1    failed (the tool failed or gave no result)
  2    usage error or a refused start (options, paths, no media tool)
  130  stopped by Ctrl+C (SIGINT) (SIGTERM 143, SIGHUP 129)
</translation>
    </message>
    <message>
        <source>  0    已完成（已取消或已重新提交）
  2    用法错误，或 Slurm 拒绝了请求
</source>
        <translation>  0    done (cancelled or submitted again)
  2    usage error, or Slurm refused the request
</translation>
    </message>
    <message>
        <source>输出 %1 在开始后已被另一个程序写入，改为 %2</source>
        <translation>The output %1 was written by another program after the start; the result is %2 instead</translation>
    </message>
    <message>
        <source>NVIDIA显卡编码器 h264_nvenc 无法使用，已改用软件编码器 libx264。
</source>
        <translation>The NVIDIA encoder h264_nvenc cannot be used; the software encoder libx264 is used instead.
</translation>
    </message>
    <message>
        <source>录屏失败：</source>
        <translation>Recording failed: </translation>
    </message>
</context>
</TS>

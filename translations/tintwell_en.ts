<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>tintwell::ColorPicker</name>
    <message>
        <source>自定义&gt;</source>
        <translation>Custom &gt;</translation>
    </message>
    <message>
        <source>&lt;自定义</source>
        <translation>&lt; Custom</translation>
    </message>
    <message>
        <source>红</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>绿</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>蓝</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>颜色值“%1”不是数字。</source>
        <translation>The colour value "%1" is not a number.</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>色谱</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <source>颜色预览</source>
        <translation>Colour preview</translation>
    </message>
    <message>
        <source>颜色值太大。</source>
        <translation>The colour value is too large.</translation>
    </message>
    <message>
        <source>颜色代码</source>
        <translation>Colour code</translation>
    </message>
    <message>
        <source>“%1”不是颜色代码：可以用 #RRGGBB、#RGB、rgb(r, g, b) 或颜色名称。</source>
        <translation>"%1" is not a colour code: use #RRGGBB, #RGB, rgb(r, g, b) or a colour name.</translation>
    </message>
</context>
<context>
    <name>tintwell::ErrorDialog</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>发生错误!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>错误：%1 发生!</source>
        <translation>Error %1 occurred!</translation>
    </message>
</context>
<context>
    <name>tintwell::FadeMenus</name>
    <message>
        <source>&amp;&amp;#RRGGBB 颜色代码</source>
        <translation>&amp;&amp;#RRGGBB colour codes</translation>
    </message>
    <message>
        <source>ANSI 终端颜色</source>
        <translation>ANSI terminal colour</translation>
    </message>
    <message>
        <source>§x§R§R§G§G§B§B 颜色代码</source>
        <translation>§x§R§R§G§G§B§B colour codes</translation>
    </message>
    <message>
        <source>&amp;&amp;x&amp;&amp;R&amp;&amp;R&amp;&amp;G&amp;&amp;G&amp;&amp;B&amp;&amp;B 颜色代码</source>
        <translation>&amp;&amp;x&amp;&amp;R&amp;&amp;R&amp;&amp;G&amp;&amp;G&amp;&amp;B&amp;&amp;B colour codes</translation>
    </message>
    <message>
        <source>MiniMessage &lt;gradient&gt;（颜色由读取方计算，略有不同）</source>
        <translation>MiniMessage &lt;gradient&gt; (colours mixed by the reader)</translation>
    </message>
    <message>
        <source>自定义模板</source>
        <translation>Custom template</translation>
    </message>
    <message>
        <source>%1（%2 字符）</source>
        <translation>%1 (%2 characters)</translation>
    </message>
    <message>
        <source>清除此颜色</source>
        <translation>Clear this colour</translation>
    </message>
    <message>
        <source>反转颜色顺序</source>
        <translation>Reverse the colours</translation>
    </message>
    <message>
        <source>平滑混色 (OKLab)</source>
        <translation>Smooth mixing (OKLab)</translation>
    </message>
    <message>
        <source>复制为</source>
        <translation>Copy as</translation>
    </message>
    <message>
        <source>按长度上限复制…</source>
        <translation>Copy within a length limit…</translation>
    </message>
    <message>
        <source>实时预览</source>
        <translation>Live preview</translation>
    </message>
    <message>
        <source>背景颜色…</source>
        <translation>Background colour…</translation>
    </message>
    <message>
        <source>提高对比度</source>
        <translation>Raise the contrast</translation>
    </message>
    <message>
        <source>HTML5 供读屏软件按词朗读</source>
        <translation>HTML5 that screen readers read as words</translation>
    </message>
    <message>
        <source>线性混色（与多数网页工具相同）</source>
        <translation>Linear mixing (as most web tools mix)</translation>
    </message>
    <message>
        <source>从剪贴板读取</source>
        <translation>Read from the clipboard</translation>
    </message>
    <message>
        <source>撤销读取</source>
        <translation>Undo the read</translation>
    </message>
    <message>
        <source>背景颜色</source>
        <translation>Background colour</translation>
    </message>
    <message>
        <source>%1（%2 / %3 %4）</source>
        <translation>%1 (%2 / %3 %4)</translation>
    </message>
    <message>
        <source>混色方式</source>
        <translation>Mixing</translation>
    </message>
    <message>
        <source>默认混色 (sRGB)</source>
        <translation>Default mixing (sRGB)</translation>
    </message>
    <message>
        <source>OKLCH 混色</source>
        <translation>OKLCH mixing</translation>
    </message>
    <message>
        <source>HSL 混色</source>
        <translation>HSL mixing</translation>
    </message>
    <message>
        <source>色相路径</source>
        <translation>Hue path</translation>
    </message>
    <message>
        <source>短弧</source>
        <translation>Shorter arc</translation>
    </message>
    <message>
        <source>长弧</source>
        <translation>Longer arc</translation>
    </message>
    <message>
        <source>递增</source>
        <translation>Increasing hue</translation>
    </message>
    <message>
        <source>递减</source>
        <translation>Decreasing hue</translation>
    </message>
    <message>
        <source>停靠点位置…</source>
        <translation>Stop positions…</translation>
    </message>
</context>
<context>
    <name>tintwell::Failure</name>
    <message>
        <source>颜色数值超出范围：%1 不在 0 到 255 之间。</source>
        <translation>Colour value out of range: %1 is not between 0 and 255.</translation>
    </message>
    <message>
        <source>颜色代码无效：“%1”不是两位十六进制数。</source>
        <translation>Invalid colour code: "%1" is not two hexadecimal digits.</translation>
    </message>
    <message>
        <source>文字太长：每次最多为 %1 个字符生成渐变代码。</source>
        <translation>Text too long: a fade takes at most %1 characters.</translation>
    </message>
    <message>
        <source>渐变太长：这些颜色用在这段文字上需要超过 %1 个渐变位置，请缩短文字或减少颜色。</source>
        <translation>Fade too long: with these colours this text needs more than %1 steps of colour. Shorten the text or use fewer colours.</translation>
    </message>
    <message>
        <source>没有文字：请先输入要生成渐变代码的文字。</source>
        <translation>No text: there is nothing to fade.</translation>
    </message>
    <message>
        <source>文字太短：使用 %1 种渐变颜色时，文字至少要有 %2 个字。</source>
        <translation>Text too short: with %1 colours the text needs at least %2 characters.</translation>
    </message>
    <message>
        <source>颜色太多：最多使用 %1 种渐变颜色。</source>
        <translation>Too many colours: a fade takes at most %1 colours.</translation>
    </message>
    <message>
        <source>个字符</source>
        <translation>characters</translation>
    </message>
    <message>
        <source>个 UTF-16 单元</source>
        <translation>UTF-16 units</translation>
    </message>
    <message>
        <source>个字节</source>
        <translation>bytes</translation>
    </message>
    <message>
        <source>长度上限 %1 %2太小：即使多个字共用一种颜色，最短也需要 %3 %2。</source>
        <translation>The length limit of %1 %2 is too small: even with several characters to a colour, the shortest output takes %3 %2.</translation>
    </message>
    <message>
        <source>对比度无法达到：在背景色 %1 上，最高只有 %2:1（黑色或白色），达不到要求的 %3:1。</source>
        <translation>Contrast out of reach: on the background %1 the most any colour reaches is %2:1 (black or white), short of the %3:1 asked for.</translation>
    </message>
    <message>
        <source>没有找到带颜色的文字：这段代码里没有读得出颜色的字。</source>
        <translation>No coloured text found: none of the characters in this markup has a colour that can be read.</translation>
    </message>
    <message>
        <source>没有找到带颜色的文字：这段代码不是 %1 格式。</source>
        <translation>No coloured text found: this markup is not in the %1 format.</translation>
    </message>
</context>
<context>
    <name>tintwell::FitDialog</name>
    <message>
        <source>模板有误：%1</source>
        <translation>Template error: %1</translation>
    </message>
    <message>
        <source>按长度上限复制</source>
        <translation>Copy within a length limit</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>长度上限</source>
        <translation>Length limit</translation>
    </message>
    <message>
        <source>留空表示不限长度</source>
        <translation>Leave empty for no limit</translation>
    </message>
    <message>
        <source>字符（码位）</source>
        <translation>Code points</translation>
    </message>
    <message>
        <source>UTF-16 单元</source>
        <translation>UTF-16 units</translation>
    </message>
    <message>
        <source>UTF-8 字节</source>
        <translation>UTF-8 bytes</translation>
    </message>
    <message>
        <source>长度的计法</source>
        <translation>How the length counts</translation>
    </message>
    <message>
        <source>模板</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>每种颜色写一次，例如 [c={hex}]{char}[/c]</source>
        <translation>Written once per colour, such as [c={hex}]{char}[/c]</translation>
    </message>
    <message>
        <source>前缀/后缀</source>
        <translation>Prefix/suffix</translation>
    </message>
    <message>
        <source>整段之前写一次</source>
        <translation>Written once before the whole</translation>
    </message>
    <message>
        <source>前缀</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>整段之后写一次</source>
        <translation>Written once after the whole</translation>
    </message>
    <message>
        <source>后缀</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>仅用于自定义模板</source>
        <translation>Template only</translation>
    </message>
    <message>
        <source>请先生成代码。</source>
        <translation>Generate the code first.</translation>
    </message>
    <message>
        <source>长度：%1 / %2 %3</source>
        <translation>Length: %1 / %2 %3</translation>
    </message>
    <message>
        <source>长度：%1 %2</source>
        <translation>Length: %1 %2</translation>
    </message>
    <message>
        <source>每个字一种颜色</source>
        <translation>One colour per character</translation>
    </message>
    <message>
        <source>每 %1 个字共用一种颜色</source>
        <translation>Every %1 characters share a colour</translation>
    </message>
</context>
<context>
    <name>tintwell::GradientMenu</name>
    <message>
        <source>错误发生</source>
        <translation>An error occurred</translation>
    </message>
    <message>
        <source>无法保存渐变方案：设置无法写入。</source>
        <translation>Cannot save the gradients: the settings cannot be written.</translation>
    </message>
    <message>
        <source>渐变方案</source>
        <translation>Gradients</translation>
    </message>
    <message>
        <source>（还没有保存的渐变）</source>
        <translation>(no saved gradients yet)</translation>
    </message>
    <message>
        <source>保存当前颜色…</source>
        <translation>Save the current colours…</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>至少选择两种颜色才能保存渐变方案。</source>
        <translation>Choose at least two colours to save a gradient.</translation>
    </message>
    <message>
        <source>保存渐变方案</source>
        <translation>Save the gradient</translation>
    </message>
    <message>
        <source>我的渐变 %1</source>
        <translation>My gradient %1</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>重命名渐变方案</source>
        <translation>Rename the gradient</translation>
    </message>
    <message>
        <source>导入…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>导入渐变方案</source>
        <translation>Import gradients</translation>
    </message>
    <message>
        <source>渐变方案 (*.json);;所有文件 (*)</source>
        <translation>Gradients (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>无法导入</source>
        <translation>Cannot import</translation>
    </message>
    <message>
        <source>已导入 %1 个渐变方案，替换了 %2 个同名的。</source>
        <translation>Imported %1 gradients, %2 of them replacing ones of the same name.</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>导出渐变方案</source>
        <translation>Export gradients</translation>
    </message>
    <message>
        <source>渐变方案 (*.json)</source>
        <translation>Gradients (*.json)</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>%1 没有导入，什么都没有改变：%2</source>
        <translation>%1 was not imported; nothing has changed: %2</translation>
    </message>
    <message>
        <source>设置无法写入。</source>
        <translation>The settings cannot be written.</translation>
    </message>
</context>
<context>
    <name>tintwell::Gradients</name>
    <message>
        <source>%1不是 JSON 对象</source>
        <translation>%1 is not a JSON object</translation>
    </message>
    <message>
        <source>%1有未知的字段“%2”（可用的字段：name、colors、mix）</source>
        <translation>%1 has an unknown field "%2" (known: name, colors, mix)</translation>
    </message>
    <message>
        <source>%1没有名字</source>
        <translation>%1 has no name</translation>
    </message>
    <message>
        <source>%1的名字是空的</source>
        <translation>%1 has an empty name</translation>
    </message>
    <message>
        <source>%1的名字超过 %2 个字符</source>
        <translation>%1 has a name longer than %2 characters</translation>
    </message>
    <message>
        <source>%1的名字里有控制字符</source>
        <translation>%1 has a control character in its name</translation>
    </message>
    <message>
        <source>“%1”没有颜色列表 colors</source>
        <translation>"%1" has no "colors" list</translation>
    </message>
    <message numerus="yes">
        <source>“%1”有 %n 种颜色，渐变方案要有 2 到 %2 种</source>
        <translation>
            <numerusform>"%1" has %n colour; a gradient has 2 to %2</numerusform>
            <numerusform>"%1" has %n colours; a gradient has 2 to %2</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1”有一种颜色不是 #RRGGBB 形式</source>
        <translation>"%1" has a colour that is not #RRGGBB</translation>
    </message>
    <message>
        <source>“%1”的混合方式 mix 未知（可用：%2）</source>
        <translation>"%1" has an unknown mix (mixes: %2)</translation>
    </message>
    <message>
        <source>文字超过 %1 字节</source>
        <translation>the text is larger than %1 bytes</translation>
    </message>
    <message>
        <source>不是 JSON：%1（第 %2 字节）</source>
        <translation>not JSON: %1 at byte %2</translation>
    </message>
    <message>
        <source>里面没有渐变方案</source>
        <translation>no gradient in it</translation>
    </message>
    <message>
        <source>渐变方案超过 %1 个</source>
        <translation>more than %1 gradients</translation>
    </message>
    <message>
        <source>第 %1 个渐变方案</source>
        <translation>gradient %1</translation>
    </message>
    <message>
        <source>名字“%1”出现了两次</source>
        <translation>the name "%1" is given twice</translation>
    </message>
    <message>
        <source>%1有未知的字段“%2”（可用的字段：name、colors、mix、hue、positions）</source>
        <translation>%1 has an unknown field "%2" (known: name, colors, mix, hue, positions)</translation>
    </message>
    <message>
        <source>“%1”的色相路径 hue 未知（可用：%2）</source>
        <translation>"%1" has an unknown hue path (hue paths: %2)</translation>
    </message>
    <message>
        <source>“%1”的位置 positions 要与颜色一一对应</source>
        <translation>"%1" needs one position for each colour (positions)</translation>
    </message>
    <message>
        <source>“%1”有一个位置不是 0 到 100 之间的数字（或 null）</source>
        <translation>"%1" has a position that is not a number from 0 to 100 (or null)</translation>
    </message>
</context>
<context>
    <name>tintwell::MainWindow</name>
    <message>
        <source>空</source>
        <translation>empty</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>其它选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>生成代码 + 效果预览</source>
        <translation>Generate code + preview</translation>
    </message>
    <message>
        <source>复制HTML代码到剪贴板</source>
        <translation>Copy the HTML code to the clipboard</translation>
    </message>
    <message>
        <source>主页</source>
        <translation>Home page</translation>
    </message>
    <message>
        <source>请在这里输入渐变文字!</source>
        <translation>Type the text to fade here</translation>
    </message>
    <message>
        <source>渐变文字</source>
        <translation>Text to fade</translation>
    </message>
    <message>
        <source>波浪</source>
        <translation>Wave</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>下划线</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>颜色 %1</source>
        <translation>Colour %1</translation>
    </message>
    <message>
        <source>HTML代码</source>
        <translation>HTML code</translation>
    </message>
    <message>
        <source>这里将显示HTML代码。</source>
        <translation>The HTML code appears here.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>必须选择至少两种渐变颜色!</source>
        <translation>Choose at least two colours for the fade.</translation>
    </message>
    <message>
        <source>预览窗格无法显示 %1：%2</source>
        <translation>The preview pane cannot show %1: %2</translation>
    </message>
    <message>
        <source>效果预览</source>
        <translation>Preview</translation>
    </message>
    <message numerus="yes">
        <source>对比度不足：%n 个字</source>
        <translation>
            <numerusform>Low contrast: %n character</numerusform>
            <numerusform>Low contrast: %n characters</numerusform>
        </translation>
    </message>
    <message>
        <source>剪贴板里没有带颜色的文字：复制一段渐变代码后再读取。</source>
        <translation>There is no coloured text on the clipboard. Copy some fade code first, then read it.</translation>
    </message>
    <message>
        <source>已读取。最接近的渐变与读到的颜色最多相差 %1（每个颜色通道 0–255）。</source>
        <translation>No fade gives exactly these colours; the closest one is now in the window, off by up to %1 in a colour channel (0–255).</translation>
    </message>
    <message numerus="yes">
        <source>渐变过平：%n 个字同色</source>
        <translation>
            <numerusform>Flat fade: %n character</numerusform>
            <numerusform>Flat fade: %n characters</numerusform>
        </translation>
    </message>
    <message>
        <source>渐变过平</source>
        <translation>Flat fade</translation>
    </message>
    <message numerus="yes">
        <source>%n 个相邻的字是同一种颜色：渐变在这里停住了。它的菜单可改用线性混色或平滑混色 (OKLab)。</source>
        <translation>
            <numerusform>%n character in a row shares one colour, so the fade stops there. Its menu switches to linear or smooth (OKLab) mixing.</numerusform>
            <numerusform>%n characters in a row share one colour, so the fade stops there. Its menu switches to linear or smooth (OKLab) mixing.</numerusform>
        </translation>
    </message>
    <message>
        <source>对比度不足</source>
        <translation>Low contrast</translation>
    </message>
    <message numerus="yes">
        <source>在背景色 %1 上，%n 个字的对比度低于 4.5:1，最低 %2:1。它的菜单可提高对比度或更换背景颜色。</source>
        <translation>
            <numerusform>On the background %1, %n character falls below a contrast of 4.5:1 (the lowest is %2:1). Its menu raises the contrast or changes the background colour.</numerusform>
            <numerusform>On the background %1, %n characters fall below a contrast of 4.5:1 (the lowest is %2:1). Its menu raises the contrast or changes the background colour.</numerusform>
        </translation>
    </message>
    <message>
        <source>已提高对比度</source>
        <translation>Contrast raised</translation>
    </message>
    <message>
        <source>“提高对比度”已打开：对比度低于 4.5:1 的字改用同一色调中最接近的、对比度足够的颜色。它的菜单可关闭它或更换背景颜色。</source>
        <translation>"Raise the contrast" is on: characters below 4.5:1 take the nearest colour of the same hue that reaches it. Its menu turns it off or changes the background colour.</translation>
    </message>
    <message>
        <source>改用线性混色</source>
        <translation>Switch to linear mixing</translation>
    </message>
    <message>
        <source>改用平滑混色 (OKLab)</source>
        <translation>Switch to smooth mixing (OKLab)</translation>
    </message>
    <message>
        <source>提高对比度</source>
        <translation>Raise the contrast</translation>
    </message>
    <message>
        <source>背景颜色…</source>
        <translation>Background colour…</translation>
    </message>
    <message numerus="yes">
        <source>已读取。读到的代码每 %n 个字共用一种颜色，而本窗口给每个字各一种颜色，所以现在显示的代码逐字变色，与读到的不同。</source>
        <translation>
            <numerusform>In the markup read, %n character has each colour; this window gives every character its own, so the code now shown changes colour at every character, unlike what was read.</numerusform>
            <numerusform>In the markup read, %n characters in a row share each colour; this window gives every character its own, so the code now shown changes colour at every character, unlike what was read.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已读取。有 %n 个颜色值无法识别：%1。用到它们的字已改用相邻字的颜色。</source>
        <translation>
            <numerusform>Read, but %n colour value could not be understood: %1. The characters that used it now have their neighbours&apos; colours.</numerusform>
            <numerusform>Read, but %n colour values could not be understood: %1. The characters that used them now have their neighbours&apos; colours.</numerusform>
        </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1%2</source>
        <translation>%1 %2</translation>
    </message>
    <message numerus="yes">
        <source>另外，读到的代码每 %n 个字共用一种颜色，而本窗口给每个字各一种颜色，所以现在显示的代码逐字变色，与读到的不同。</source>
        <translation>
            <numerusform>Also, in the markup read, %n character has each colour; this window gives every character its own, so the code now shown changes colour at every character, unlike what was read.</numerusform>
            <numerusform>Also, in the markup read, %n characters in a row share each colour; this window gives every character its own, so the code now shown changes colour at every character, unlike what was read.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tintwell::MessageDialog</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tintwell::NameDialog</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
</context>
<context>
    <name>tintwell::OptionsDialog</name>
    <message>
        <source>其它设置</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>在此输入字体大小</source>
        <translation>Type the font size here</translation>
    </message>
    <message>
        <source>设置超链接</source>
        <translation>Make it a link</translation>
    </message>
    <message>
        <source>超链接目标</source>
        <translation>Link target</translation>
    </message>
    <message>
        <source>在此输入链接地址</source>
        <translation>Type the link address here</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tintwell::PaneHost</name>
    <message>
        <source>错误发生</source>
        <translation>An error occurred</translation>
    </message>
    <message>
        <source>预览窗格无法显示 %1：%2</source>
        <translation>The preview pane cannot show %1: %2</translation>
    </message>
</context>
<context>
    <name>tintwell::PaneLoader</name>
    <message>
        <source>预览组件 %1 无法载入：%2</source>
        <translation>The preview component %1 cannot be loaded: %2</translation>
    </message>
    <message>
        <source>预览组件 %1 不属于这个版本的程序</source>
        <translation>The preview component %1 belongs to another version of the program</translation>
    </message>
    <message>
        <source>预览组件 %1 没有建成预览窗格</source>
        <translation>The preview component %1 did not build a preview pane</translation>
    </message>
    <message>
        <source>找不到预览组件 %1</source>
        <translation>The preview component %1 cannot be found</translation>
    </message>
</context>
<context>
    <name>tintwell::PieceTemplate</name>
    <message>
        <source>前缀</source>
        <translation>prefix</translation>
    </message>
    <message>
        <source>后缀</source>
        <translation>suffix</translation>
    </message>
    <message>
        <source>模板</source>
        <translation>template</translation>
    </message>
    <message>
        <source>%2里的转义“%1”有误：\x 后面要跟两位十六进制数</source>
        <translation>bad escape &quot;%1&quot; in the %2: \x takes two hex digits</translation>
    </message>
    <message>
        <source>%2里有未知的转义“%1”（可用：\\ \{ \} \n \t \e \xHH）</source>
        <translation>unknown escape &quot;%1&quot; in the %2 (known: \\ \{ \} \n \t \e \xHH)</translation>
    </message>
    <message>
        <source>模板里有未知的占位符 {%1}（可用：{char} {hex} {HEX} {r} {g} {b} {irc}）</source>
        <translation>unknown placeholder {%1} in the template (known: {char} {hex} {HEX} {r} {g} {b} {irc})</translation>
    </message>
    <message>
        <source>模板里没有 {char}，文字会丢失</source>
        <translation>the template has no {char}, so the text would be lost</translation>
    </message>
</context>
<context>
    <name>tintwell::PreviewFile</name>
    <message>
        <source>没有写入这个文件夹的权限</source>
        <translation>no permission to write to this folder</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>文件系统是只读的</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>无法写入预览文件 %1：%2</source>
        <translation>Cannot write the preview file %1: %2</translation>
    </message>
</context>
<context>
    <name>tintwell::SavedGradients</name>
    <message numerus="yes">
        <source>另外 %n 个</source>
        <translation>
            <numerusform>%n more</numerusform>
            <numerusform>%n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>名称最多 %n 个字。</source>
        <translation>
            <numerusform>A name can be at most %n character long.</numerusform>
            <numerusform>A name can be at most %n characters long.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已经保存了 %n 个渐变方案，不能再多了；请先删除一些。</source>
        <translation>
            <numerusform>%n gradient is saved, the most there can be; please delete some first.</numerusform>
            <numerusform>%n gradients are saved, the most there can be; please delete some first.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>加上已保存的渐变方案会超过 %n 个。</source>
        <translation>
            <numerusform>Together with the saved gradients there would be more than %n.</numerusform>
            <numerusform>Together with the saved gradients there would be more than %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>导入会替换 %n 个同名的已保存渐变方案：%1。要导入吗？</source>
        <translation>
            <numerusform>Importing replaces %n saved gradient of the same name: %1. Import it?</numerusform>
            <numerusform>Importing replaces %n saved gradients of the same names: %1. Import them?</numerusform>
        </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>"%1"</translation>
    </message>
    <message>
        <source>渐变方案需要一个名称。</source>
        <translation>A gradient needs a name.</translation>
    </message>
    <message>
        <source>名称里不能有控制字符或换行。</source>
        <translation>A name cannot hold control characters or line breaks.</translation>
    </message>
    <message>
        <source>已有名为“%1”的渐变方案，要替换它吗？</source>
        <translation>A gradient named "%1" already exists. Replace it?</translation>
    </message>
    <message>
        <source>没有名为“%1”的渐变方案。</source>
        <translation>There is no gradient named "%1".</translation>
    </message>
    <message>
        <source>文件里有两个渐变方案都叫“%1”。</source>
        <translation>The file holds two gradients named "%1".</translation>
    </message>
    <message>
        <source>“%1”是内置渐变方案的名称，请换一个名称。</source>
        <translation>"%1" is the name of a built-in gradient; please choose another name.</translation>
    </message>
</context>
<context>
    <name>tintwell::TextBox</name>
    <message numerus="yes">
        <source>粘贴的文字超出上限，只保留了前 %n 个字。</source>
        <translation>
            <numerusform>The pasted text was over the limit: only its first character was kept.</numerusform>
            <numerusform>The pasted text was over the limit: only its first %n characters were kept.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tintwell::Traps</name>
    <message>
        <source>内存不足</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>程序内部错误：</source>
        <translation>Internal error of the program: </translation>
    </message>
    <message>
        <source>程序内部错误</source>
        <translation>Internal error of the program</translation>
    </message>
    <message>
        <source>错误发生</source>
        <translation>An error occurred</translation>
    </message>
</context>
<context>
    <name>tintwell::WebPane</name>
    <message>
        <source>预览文件不存在</source>
        <translation>the preview file does not exist</translation>
    </message>
</context>
<context>
    <name>tintwell::Formats</name>
    <message>
        <source>&amp;#RRGGBB 颜色代码</source>
        <translation>&amp;#RRGGBB colour codes</translation>
    </message>
    <message>
        <source>ANSI 终端颜色</source>
        <translation>ANSI terminal colour</translation>
    </message>
    <message>
        <source>§x§R§R§G§G§B§B 颜色代码</source>
        <translation>§x§R§R§G§G§B§B colour codes</translation>
    </message>
    <message>
        <source>&amp;x&amp;R&amp;R&amp;G&amp;G&amp;B&amp;B 颜色代码</source>
        <translation>&amp;x&amp;R&amp;R&amp;G&amp;G&amp;B&amp;B colour codes</translation>
    </message>
    <message>
        <source>MiniMessage &lt;gradient&gt;（颜色由读取方计算，略有不同）</source>
        <translation>MiniMessage &lt;gradient&gt; (colours mixed by the reader)</translation>
    </message>
    <message>
        <source>自定义模板</source>
        <translation>Custom template</translation>
    </message>
</context>
<context>
    <name>tintwell::GradientBar</name>
    <message>
        <source>停靠点 %1：%2</source>
        <translation>Stop %1: %2</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>渐变条</source>
        <translation>Gradient bar</translation>
    </message>
    <message>
        <source>方向键移动所选停靠点，按住 Shift 每次移动 10%；Tab 换到下一个停靠点</source>
        <translation>The arrow keys move the selected stop, 10% at a time with Shift; Tab goes to the next stop</translation>
    </message>
</context>
<context>
    <name>tintwell::GradientBarWindow</name>
    <message>
        <source>停靠点位置</source>
        <translation>Stop positions</translation>
    </message>
    <message>
        <source>0 到 100，最多一位小数；留空则由相邻停靠点决定</source>
        <translation>0 to 100, with at most one decimal place; leave it empty to place the stop between its neighbours</translation>
    </message>
    <message>
        <source>请输入 0 到 100 之间的数，最多一位小数。</source>
        <translation>Type a number from 0 to 100 with at most one decimal place.</translation>
    </message>
    <message>
        <source>均匀分布</source>
        <translation>Space evenly</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>停靠点位置（%）</source>
        <translation>Stop position (%)</translation>
    </message>
    <message>
        <source>停靠点 %1 的位置（%）</source>
        <translation>Position of stop %1 (%)</translation>
    </message>
</context>
</TS>

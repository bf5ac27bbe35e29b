<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QLabel</name>
    <message>
        <source>Please enter password!</source>
        <translation>请输入密码!</translation>
    </message>
    <message>
        <source>Password error!</source>
        <translation>密码错误!</translation>
    </message>
    <message>
        <source>Password Setting</source>
        <translation>密码设置</translation>
    </message>
    <message>
        <source>Password On</source>
        <translation>密码开启</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Password Change</source>
        <translation>改变密码</translation>
    </message>
    <message>
        <source>Old Password</source>
        <translation>旧密码</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm New Password</source>
        <translation>确认新密码</translation>
    </message>
    <message>
        <source>Please set the initial password and confirm the password!!</source>
        <translation>请设置初始密码并确认密码！</translation>
    </message>
    <message>
        <source>Please set the initial password and confirm the password!</source>
        <translation>请设置初始密码并确认密码！</translation>
    </message>
    <message>
        <source>Please enter the correct password!</source>
        <translation>请输入正确的密码！</translation>
    </message>
    <message>
        <source>Program lock!</source>
        <translation>程序锁定！</translation>
    </message>
    <message>
        <source>Please unlock first before attempting to change your password!</source>
        <translation>请先解锁，然后再尝试更改密码！</translation>
    </message>
    <message>
        <source>Please enter your old password!</source>
        <translation>请输入您的旧密码！</translation>
    </message>
    <message>
        <source>Please enter a new password!</source>
        <translation>请输入新密码！</translation>
    </message>
    <message>
        <source>Please enter the new password again!</source>
        <translation>请重新输入新密码！</translation>
    </message>
    <message>
        <source>The new password entered twice does not match!</source>
        <translation>两次输入的新密码不匹配！</translation>
    </message>
    <message>
        <source>Old password error!</source>
        <translation>旧密码错误！</translation>
    </message>
    <message>
        <source>Password set successfully!</source>
        <translation>密码设置成功！</translation>
    </message>
    <message>
        <source>The password may contain only letters and digits!</source>
        <translation>密码只能包含字母和数字！</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>MainWindow</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>Function</name>
    <message>
        <source>本地保存</source>
        <translation>本地保存</translation>
    </message>
    <message>
        <source>本地调用</source>
        <translation>本地调用</translation>
    </message>
    <message>
        <source>储存/调用</source>
        <translation>储存/调用</translation>
    </message>
    <message>
        <source>导入存档包</source>
        <translation>导入存档包</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>固件更新</translation>
    </message>
    <message>
        <source>密钥</source>
        <translation>密钥</translation>
    </message>
</context>
<context>
    <name>QLabel</name>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>联调</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Rack%1</source>
        <translation>机架%1</translation>
    </message>
    <message>
        <source>Please disconnect device firstly</source>
        <translation>请先断开设备</translation>
    </message>
    <message>
        <source>Please Scan</source>
        <translation>请扫描</translation>
    </message>
    <message>
        <source>Clearing</source>
        <translation>正在清除</translation>
    </message>
    <message>
        <source>Save To PC</source>
        <translation>保存到电脑</translation>
    </message>
    <message>
        <source>Recall From PC</source>
        <translation>从电脑调用</translation>
    </message>
    <message>
        <source>Dev Save/Load</source>
        <translation>本机储存/调用</translation>
    </message>
    <message>
        <source>Imp.the bf</source>
        <translation>导入存档包</translation>
    </message>
    <message>
        <source>UPGRADE</source>
        <translation>固件更新</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>密钥</translation>
    </message>
    <message>
        <source>Please connect.</source>
        <translation>请连接设备.</translation>
    </message>
    <message>
        <source>LINK</source>
        <translation>联调</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>IN</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>OUT</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>Matrix</source>
        <translation>路由</translation>
    </message>
    <message>
        <source>Would you really close the software?</source>
        <translation>确定要关闭软件吗?</translation>
    </message>
    <message>
        <source>The machine is locked. Please contact the administrator</source>
        <translation>机器已锁定,请去联系管理员</translation>
    </message>
    <message>
        <source>Failure to import data!</source>
        <translation>更新数据失败!</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Fre</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>增益</translation>
    </message>
    <message>
        <source>HP</source>
        <translation>高通</translation>
    </message>
    <message>
        <source>LP</source>
        <translation>低通</translation>
    </message>
    <message>
        <source>EQ Pass</source>
        <translation>EQ直通</translation>
    </message>
    <message>
        <source>Reset EQ</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>频率</translation>
    </message>
</context>
<context>
    <name>RackView</name>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>FirView</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>PEQ</source>
        <translation>PEQ</translation>
    </message>
    <message>
        <source>FIR</source>
        <translation>FIR</translation>
    </message>
    <message>
        <source>Bypass</source>
        <translation>Bypass</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>阶数</source>
        <translation>阶数</translation>
    </message>
    <message>
        <source>blackman</source>
        <translation>blackman</translation>
    </message>
    <message>
        <source>hamming</source>
        <translation>hamming</translation>
    </message>
    <message>
        <source>hanning</source>
        <translation>hanning</translation>
    </message>
    <message>
        <source>rectangular</source>
        <translation>rectangular</translation>
    </message>
    <message>
        <source>sine</source>
        <translation>sine</translation>
    </message>
    <message>
        <source>tukey</source>
        <translation>tukey</translation>
    </message>
    <message>
        <source>triangular</source>
        <translation>triangular</translation>
    </message>
    <message>
        <source>kaiser</source>
        <translation>kaiser</translation>
    </message>
</context>
<context>
    <name>PeqlhView</name>
    <message>
        <source>Rest</source>
        <translation>复位</translation>
    </message>
</context>
</TS>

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
</TS>

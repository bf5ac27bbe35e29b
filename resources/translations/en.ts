<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QLabel</name>
    <message>
        <source>Please enter password!</source>
        <translation>Please enter password!</translation>
    </message>
    <message>
        <source>Password error!</source>
        <translation>Password error!</translation>
    </message>
    <message>
        <source>Password Setting</source>
        <translation>Password Setting</translation>
    </message>
    <message>
        <source>Password On</source>
        <translation>Password On</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Confirm Password</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Password Change</source>
        <translation>Password Change</translation>
    </message>
    <message>
        <source>Old Password</source>
        <translation>Old Password</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>New Password</translation>
    </message>
    <message>
        <source>Confirm New Password</source>
        <translation>Confirm New Password</translation>
    </message>
    <message>
        <source>Please set the initial password and confirm the password!!</source>
        <translation>Please set the initial password and confirm the password!</translation>
    </message>
    <message>
        <source>Please set the initial password and confirm the password!</source>
        <translation>Please set the initial password and confirm the password!</translation>
    </message>
    <message>
        <source>Please enter the correct password!</source>
        <translation>Please enter the correct password!</translation>
    </message>
    <message>
        <source>Program lock!</source>
        <translation>Program lock!</translation>
    </message>
    <message>
        <source>Please unlock first before attempting to change your password!</source>
        <translation>Please unlock first before attempting to change your password!</translation>
    </message>
    <message>
        <source>Please enter your old password!</source>
        <translation>Please enter your old password!</translation>
    </message>
    <message>
        <source>Please enter a new password!</source>
        <translation>Please enter a new password!</translation>
    </message>
    <message>
        <source>Please enter the new password again!</source>
        <translation>Please enter the new password again!</translation>
    </message>
    <message>
        <source>The new password entered twice does not match!</source>
        <translation>The new password entered twice does not match!</translation>
    </message>
    <message>
        <source>Old password error!</source>
        <translation>Old password error!</translation>
    </message>
    <message>
        <source>Password set successfully!</source>
        <translation>Password set successfully!</translation>
    </message>
    <message>
        <source>The password may contain only letters and digits!</source>
        <translation>The password may contain only letters and digits!</translation>
    </message>
</context>
</TS>

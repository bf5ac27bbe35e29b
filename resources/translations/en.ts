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
    <message>
        <source>Gain</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>HP</source>
        <translation>HP</translation>
    </message>
    <message>
        <source>LP</source>
        <translation>LP</translation>
    </message>
    <message>
        <source>EQ Pass</source>
        <translation>EQ Pass</translation>
    </message>
    <message>
        <source>Reset EQ</source>
        <translation>Reset EQ</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>Prev</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Fre</translation>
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
        <translation>Save To PC</translation>
    </message>
    <message>
        <source>本地调用</source>
        <translation>Recall From PC</translation>
    </message>
    <message>
        <source>储存/调用</source>
        <translation>Dev Save/Load</translation>
    </message>
    <message>
        <source>导入存档包</source>
        <translation>Imp.the bf</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>upgrade</translation>
    </message>
    <message>
        <source>密钥</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>(*.lm)</source>
        <translation>(*.lm)</translation>
    </message>
</context>
<context>
    <name>QLabel</name>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Rack%1</source>
        <translation>Rack%1</translation>
    </message>
    <message>
        <source>Please disconnect device firstly</source>
        <translation>Please disconnect device firstly</translation>
    </message>
    <message>
        <source>Please Scan</source>
        <translation>Please Scan</translation>
    </message>
    <message>
        <source>Clearing</source>
        <translation>Clearing</translation>
    </message>
    <message>
        <source>Save To PC</source>
        <translation>Save To PC</translation>
    </message>
    <message>
        <source>Recall From PC</source>
        <translation>Recall From PC</translation>
    </message>
    <message>
        <source>Dev Save/Load</source>
        <translation>Dev Save/Load</translation>
    </message>
    <message>
        <source>Imp.the bf</source>
        <translation>Imp.the bf</translation>
    </message>
    <message>
        <source>UPGRADE</source>
        <translation>UPGRADE</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>Please connect.</source>
        <translation>Please connect.</translation>
    </message>
    <message>
        <source>LINK</source>
        <translation>LINK</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>IN</source>
        <translation>IN</translation>
    </message>
    <message>
        <source>OUT</source>
        <translation>OUT</translation>
    </message>
    <message>
        <source>Matrix</source>
        <translation>Matrix</translation>
    </message>
    <message>
        <source>Would you really close the software?</source>
        <translation>Would you really close the software?</translation>
    </message>
    <message>
        <source>The machine is locked. Please contact the administrator</source>
        <translation>The machine is locked. Please contact the administrator</translation>
    </message>
    <message>
        <source>Failure to import data!</source>
        <translation>Failure to import data!</translation>
    </message>
    <message>
        <source>Load And Save</source>
        <translation>Load And Save</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Exp.bf</source>
        <translation>Exp.bf</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Archive Number </source>
        <translation>Archive Number </translation>
    </message>
    <message>
        <source>Word count exceeds the range!</source>
        <translation>Word count exceeds the range!</translation>
    </message>
    <message>
        <source>Do you want to call pattern%1?</source>
        <translation>Do you want to call pattern%1?</translation>
    </message>
    <message>
        <source>Initializing data, please wait!</source>
        <translation>Initializing data, please wait!</translation>
    </message>
    <message>
        <source>Are you sure to load factory default setting?</source>
        <translation>Are you sure to load factory default setting?</translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation>Save Data</translation>
    </message>
    <message>
        <source>打开数据</source>
        <translation>Open Data</translation>
    </message>
    <message>
        <source>Data error!</source>
        <translation>Data error!</translation>
    </message>
    <message>
        <source>Data save failed!</source>
        <translation>Data save failed!</translation>
    </message>
    <message>
        <source>数据保存完成!</source>
        <translation>Data save completed!</translation>
    </message>
    <message>
        <source>阈值</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>启动时间</source>
        <translation>AttackTime</translation>
    </message>
    <message>
        <source>释放时间</source>
        <translation>ReleaseTime</translation>
    </message>
    <message>
        <source>比率</source>
        <translation>Ratio</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Attack</source>
        <translation>Attack</translation>
    </message>
    <message>
        <source>Relese</source>
        <translation>Release Time</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Noise</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Ratio</translation>
    </message>
    <message>
        <source>Release</source>
        <translation>Release</translation>
    </message>
    <message>
        <source>Compressor</source>
        <translation>Compressor</translation>
    </message>
    <message>
        <source>Fir Bypass</source>
        <translation>Fir Bypass</translation>
    </message>
    <message>
        <source>Low Pass</source>
        <translation>Low Pass</translation>
    </message>
    <message>
        <source>High Pass</source>
        <translation>High Pass</translation>
    </message>
    <message>
        <source>Band Pass</source>
        <translation>Band Pass</translation>
    </message>
    <message>
        <source>Band Stop</source>
        <translation>Band Stop</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Store</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>L_Fre</source>
        <translation>L_Fre</translation>
    </message>
    <message>
        <source>R_Fre</source>
        <translation>R_Fre</translation>
    </message>
    <message>
        <source>Taps</source>
        <translation>Taps</translation>
    </message>
    <message>
        <source>Att</source>
        <translation>Att</translation>
    </message>
    <message>
        <source>Min. dB</source>
        <translation>Min. dB</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Fre</source>
        <translation>Fre</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Fir</source>
        <translation>Fir</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Completed</translation>
    </message>
    <message>
        <source>Please import the coefficients first!</source>
        <translation>Please import the coefficients first!</translation>
    </message>
    <message>
        <source>Open Data</source>
        <translation>Open Data</translation>
    </message>
    <message>
        <source>Save Data</source>
        <translation>Save Data</translation>
    </message>
    <message>
        <source>Data Error!</source>
        <translation>Data Error</translation>
    </message>
    <message>
        <source>Data saved！</source>
        <translation>Data saved!</translation>
    </message>
    <message>
        <source>Data Error！</source>
        <translation>Data Error!</translation>
    </message>
    <message>
        <source>Fir import successful!</source>
        <translation>Fir import successful!</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Change device name</source>
        <translation>Change device name</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>synchronous</source>
        <translation>synchronous</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>Please Select A Host</source>
        <translation>Please Select A Host</translation>
    </message>
    <message>
        <source>SetDevName</source>
        <translation>SetDevName</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>模拟输入</source>
        <translation>Analog</translation>
    </message>
    <message>
        <source>正弦波</source>
        <translation>Sin</translation>
    </message>
    <message>
        <source>Analog</source>
        <translation>Analog</translation>
    </message>
    <message>
        <source>Sin</source>
        <translation>Sin</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>Compre</source>
        <translation>Compre</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>延时器</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>米</source>
        <translation>m</translation>
    </message>
    <message>
        <source>英尺</source>
        <translation>foot</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>foot</source>
        <translation>foot</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Linking Manager</source>
        <translation>Linking Manager</translation>
    </message>
    <message>
        <source>Add Device Link</source>
        <translation>Add Device Link</translation>
    </message>
    <message>
        <source>Add Channel Link</source>
        <translation>Add Channel Link</translation>
    </message>
    <message>
        <source>Delete Link</source>
        <translation>Delete Link</translation>
    </message>
    <message>
        <source>Link Properties</source>
        <translation>Link Properties</translation>
    </message>
    <message>
        <source>Link All</source>
        <translation>Link All</translation>
    </message>
    <message>
        <source>Link All Except</source>
        <translation>Link All Except</translation>
    </message>
    <message>
        <source>PEQ</source>
        <translation>PEQ</translation>
    </message>
    <message>
        <source>Vol</source>
        <translation>Vol</translation>
    </message>
    <message>
        <source>Gate</source>
        <translation>Gate</translation>
    </message>
    <message>
        <source>InputSource</source>
        <translation>InputSource</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>Comp</source>
        <translation>Comp</translation>
    </message>
    <message>
        <source>asynchronous</source>
        <translation>asynchronous</translation>
    </message>
    <message>
        <source>synchronization</source>
        <translation>synchronization</translation>
    </message>
    <message>
        <source>Devices In Link</source>
        <translation>Devices In Link</translation>
    </message>
    <message>
        <source>Available Devices</source>
        <translation>Available Devices</translation>
    </message>
    <message>
        <source>Link %1</source>
        <translation>Link %1</translation>
    </message>
</context>
<context>
    <name>RackView</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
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
        <translation>order</translation>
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
    <message>
        <source>Lumen Files(*.fir)</source>
        <translation>Lumen Files(*.fir)</translation>
    </message>
    <message>
        <source>Lumen Files(*.csv *.txt)</source>
        <translation>Lumen Files(*.csv *.txt)</translation>
    </message>
</context>
<context>
    <name>QLabel</name>
    <message>
        <source>Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>Upgrade files</source>
        <translation>Upgrade files</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Please Select The Update File</source>
        <translation>Please Select The Update File</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>The Update Has Been Completed</source>
        <translation>The Update Has Been Completed</translation>
    </message>
</context>
<context>
    <name>Upgrade</name>
    <message>
        <source>开始升级</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>updata(*.bin)</source>
        <translation>updata(*.bin)</translation>
    </message>
</context>
<context>
    <name>Load_Save</name>
    <message>
        <source>(*.lw)</source>
        <translation>(*.lw)</translation>
    </message>
</context>
<context>
    <name>Function</name>
    <message>
        <source>(*.lw)</source>
        <translation>(*.lw)</translation>
    </message>
</context>
<context>
    <name>NoiseData</name>
    <message>
        <source>噪声门</source>
        <translation>Noise</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
</context>
<context>
    <name>CompressorData</name>
    <message>
        <source>压限器</source>
        <translation>Compressord</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
</context>
<context>
    <name>SetDevName</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>设备名称:</source>
        <translation>Name:</translation>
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
    <name>MonitorView</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Delay</translation>
    </message>
</context>
<context>
    <name>Monitorpage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>DelayData</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>InputShow</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
</context>
<context>
    <name>ShowData</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>LinkView</name>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Linking Manager</source>
        <translation>Linking Manager</translation>
    </message>
    <message>
        <source>Add Device Link</source>
        <translation>Add Device Link</translation>
    </message>
    <message>
        <source>Add Channel Link</source>
        <translation>Add Channel Link</translation>
    </message>
    <message>
        <source>Delete Link</source>
        <translation>Delete Link</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Link Properties</source>
        <translation>Link Properties</translation>
    </message>
    <message>
        <source>Link All</source>
        <translation>Link All</translation>
    </message>
    <message>
        <source>Link All Except</source>
        <translation>Link All Except</translation>
    </message>
    <message>
        <source>IN</source>
        <translation>IN</translation>
    </message>
    <message>
        <source>PEQ</source>
        <translation>PEQ</translation>
    </message>
    <message>
        <source>Vol</source>
        <translation>Vol</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>Gate</source>
        <translation>Gate</translation>
    </message>
    <message>
        <source>InputSource</source>
        <translation>InputSource</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>OUT</source>
        <translation>OUT</translation>
    </message>
    <message>
        <source>Comp</source>
        <translation>Comp</translation>
    </message>
    <message>
        <source>asynchronous</source>
        <translation>asynchronous</translation>
    </message>
    <message>
        <source>synchronization</source>
        <translation>synchronization</translation>
    </message>
    <message>
        <source>Please Select A Host</source>
        <translation>Please Select A Host</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Devices In Link</source>
        <translation>Devices In Link</translation>
    </message>
    <message>
        <source>Available Devices</source>
        <translation>Available Devices</translation>
    </message>
</context>
<context>
    <name>PeqlhView</name>
    <message>
        <source>Rest</source>
        <translation>Rest</translation>
    </message>
</context>
</TS>

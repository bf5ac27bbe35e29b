#include "communicationserialport.h"

#include "logging.h"

CommunicationSerialPort::CommunicationSerialPort(const QString &portName, QObject *parent)
    : RNCommunicationBase(portName, parent)
{
}

CommunicationSerialPort::~CommunicationSerialPort()
{
    // The manager always closes first; this only keeps a stray port object
    // from leaking.
    delete serial;
}

SendType CommunicationSerialPort::endpoint() const
{
    SendType type;
    type.portType = portName;
    type.address = portAddress;
    return type;
}

bool CommunicationSerialPort::init(const QString &name, int baudRate)
{
    portAddress = name;
    if (serial) {
        if (serial->isOpen())
            serial->close();
    } else {
        serial = new QSerialPort;
        connect(serial, &QSerialPort::readyRead, this, &CommunicationSerialPort::readData);
        connect(serial, &QSerialPort::errorOccurred, this, &CommunicationSerialPort::SerialError);
    }
    serial->setPortName(name);
    if (!serial->open(QIODevice::ReadWrite)) {
        qCWarning(lcComm) << "cannot open" << name << serial->errorString();
        return false;
    }
    serial->setBaudRate(baudRate, QSerialPort::AllDirections);
    serial->setDataBits(QSerialPort::Data8);
    serial->setParity(QSerialPort::NoParity);
    serial->setStopBits(QSerialPort::OneStop);
    serial->setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

void CommunicationSerialPort::close()
{
    if (!serial)
        return;
    serial->close();
    delete serial;
    serial = nullptr;
}

void CommunicationSerialPort::readData()
{
    QByteArray data;
    while (serial && serial->bytesAvailable() > 0)
        data += serial->readAll();
    emit sigReadyRead(endpoint(), data);
}

void CommunicationSerialPort::SerialError(QSerialPort::SerialPortError error)
{
    emit sigCommunicationError(endpoint(), QString::number(int(error)));
    // On Linux a vanished line reports ReadError (or ResourceError) again and
    // again as fast as the loop runs: close the port at the first one.
    if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && serial && serial->isOpen()) {
        qCWarning(lcComm) << "serial port lost" << portAddress << serial->errorString();
        QSerialPort *lost = serial;
        serial = nullptr;
        lost->disconnect(this);
        lost->close();
        lost->deleteLater();   // we are inside one of its signals
        emit sigPortLost(endpoint());
    }
}

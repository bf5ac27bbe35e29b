#include "updatethread.h"

#include <QThread>
#include <QTimer>

UpdateThread::UpdateThread(QObject *parent) : QObject(nullptr), m_thread(new QThread), resendTimer(new QTimer(this))
{
    // A worker that moves itself into its own thread cannot keep a parent.
    Q_UNUSED(parent)
    m_thread->setObjectName(QStringLiteral("upload"));
    resendTimer->setInterval(300);
    moveToThread(m_thread);
    m_thread->start();
}

UpdateThread::~UpdateThread()
{
    shutdown();
    delete m_thread;
}

void UpdateThread::shutdown()
{
    if (m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait();
    }
}

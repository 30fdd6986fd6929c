#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

// Answers modal windows while they run: each time a window of the given object
// name is shown, the next queued answer runs on it (from the window's own event
// loop). A window shown with no answer left is closed (its Cancel).
class TModalAnswerer : public QObject
{
public:
    using TAnswer = std::function<void(QWidget* window)>;
    explicit TModalAnswerer(const QString& objectName) : m_name(objectName) { qApp->installEventFilter(this); }
    ~TModalAnswerer() override { qApp->removeEventFilter(this); }
    void Add(TAnswer a) { m_answers.push_back(std::move(a)); }
    int Shown() const { return m_shown; }
    bool Done() const { return m_answers.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == m_name
            && static_cast<QWidget*>(watched)->isWindow()) {
            ++m_shown;
            QPointer<QWidget> w = static_cast<QWidget*>(watched);
            TAnswer a;
            if (!m_answers.empty()) {
                a = std::move(m_answers.front());
                m_answers.pop_front();
            }
            QTimer::singleShot(0, this, [w, a] {
                if (!w) return;
                if (a) a(w);
                else w->close();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_name;
    std::deque<TAnswer> m_answers;
    int m_shown = 0;
};

#pragma once

#include <QByteArray>
#include <QWidget>

namespace zelk {

// The hidden buffer box (Textlist) through which file text passes on its way to a file. Nobody
// sees it, so it keeps the bytes as they are instead of building a text document, which costs
// milliseconds for a full table of 2300 lines on every load. The text is decoded when asked for.
class BufferBox : public QWidget {
    Q_OBJECT
public:
    explicit BufferBox(QWidget* parent = nullptr);

    // A file's bytes, line ends included, in the file's encoding.
    void setBytes(const QByteArray& bytes);
    const QByteArray& bytes() const { return m_bytes; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray m_bytes;
};

} // namespace zelk

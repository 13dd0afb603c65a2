#include "shell/completion_sound.h"

#include <QUrl>

namespace vantaro::shell {

CompletionSound::CompletionSound(QObject* parent)
    : QObject(parent), effect_(new QSoundEffect(this)) {
    effect_->setSource(QUrl(QStringLiteral("qrc:/vantaro/completion.wav")));
}

void CompletionSound::PlayCompletionSound() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            effect_->stop();
            effect_->play();
        },
        Qt::QueuedConnection);
}

void CompletionSound::StopSound() {
    QMetaObject::invokeMethod(
        this, [this] { effect_->stop(); }, Qt::QueuedConnection);
}

}  // namespace vantaro::shell

#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace kelvo::test {

// The descendant of `parent` of type T with the object name `objectName`: the way tests reach
// the widgets a window keeps to itself. A missing one ends the test program at once with its
// name, since every later step would only stumble over a null pointer.
template <class T> T* child(const QObject* parent, const char* objectName) {
    T* found = parent->findChild<T*>(QString::fromLatin1(objectName));
    if (!found)
        qFatal("%s has no %s named \"%s\"", qPrintable(parent->objectName()),
               T::staticMetaObject.className(), objectName);
    return found;
}

} // namespace kelvo::test

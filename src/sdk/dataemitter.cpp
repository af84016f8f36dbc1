#include "sdk/dataemitter.h"

namespace Lapvane {
namespace SDK {

DataEmitter::DataEmitter(QObject *parent)
    : QObject(parent)
{ }

} // namespace SDK
} // namespace Lapvane

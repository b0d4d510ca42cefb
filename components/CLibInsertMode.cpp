/*
 * A function-local static holds the mode; callers must not delete the pointer.
 */
#include "components/CLibInsertMode.h"

TModoInsercao* PegaModoInsercao() {
    static TModoInsercao modo;
    return &modo;
}

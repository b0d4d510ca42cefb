#include "reports/LibLeituraLinha.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace LeituraLinha {

int Inteiro(const TClientDataSet& ds, const char16_t* nome) {
    const TField* f = ds.FindField(QStringView(nome));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

double Real(const TClientDataSet& ds, const char16_t* nome) {
    const TField* f = ds.FindField(QStringView(nome));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

QString Texto(const TClientDataSet& ds, const char16_t* nome) {
    const TField* f = ds.FindField(QStringView(nome));
    return f ? f->AsString() : QString();
}

bool Flag(const TClientDataSet& ds, const char16_t* nome) {
    const TField* f = ds.FindField(QStringView(nome));
    return f && f->AsString().trimmed().toUpper() == u"S"_s;
}

} // namespace LeituraLinha

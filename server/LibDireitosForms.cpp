#include "server/LibDireitosForms.h"
#include "db/forms/FormsSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/RemoteDataModule.h"
#include "server/LibAutorizacaoDireito.h"
#include "server/LibComandosPreparados.h"
#include "server/LibComandosPreparados.h"
#include <QHash>
#include <optional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each provider the client's forms write through, with the forms (separated by |) whose files
// name it, as FormsDosProviders derives them from the client's sources.
struct TFormsGerado {
    const char16_t* Provedor;
    const char16_t* Forms;
};

const QHash<QString, QStringList>& FormsPorProvedor() {
    static const QHash<QString, QStringList> mapa = [] {
        static constexpr TFormsGerado gerado[] = {
#include "FormsDosProvidersGerado.inc"
        };
        QHash<QString, QStringList> m;
        for (const TFormsGerado& g : gerado) {
            m.insert(QString::fromUtf16(g.Provedor).toLower(),
                     QString::fromUtf16(g.Forms).split(u'|', Qt::SkipEmptyParts));
        }
        return m;
    }();
    return mapa;
}

// The rights the rows of the delta need: the kind of each row at the top (nested rows are part
// of their master's change, as the form saves them).
struct TDireitosPedidos {
    bool Inclui = false;
    bool Altera = false;
    bool Exclui = false;
};

TDireitosPedidos Pedidos(const TDeltaLido& d) {
    TDireitosPedidos p;
    for (const TLinhaDelta& l : d.Linhas) {
        if (l.Tipo == 2)
            p.Inclui = true;
        else if (l.Tipo == 3)
            p.Exclui = true;
        else
            p.Altera = true;
    }
    return p;
}

} // namespace

QStringList FormsDoProvider(const QString& provedor) {
    return FormsPorProvedor().value(provedor.toLower());
}

void ConfereDireitosDelta(TCvDataBase& banco, const TSession& sessao, const QString& provedor,
                          const TDeltaLido& delta, const void* transacaoDoCliente) {
    const TDireitosPedidos pedidos = Pedidos(delta);
    ConfereDireitosPedidos(banco, sessao, provedor, pedidos.Inclui, pedidos.Altera, pedidos.Exclui,
                           transacaoDoCliente);
}

void ConfereDireitosPedidos(TCvDataBase& banco, const TSession& sessao, const QString& provedor, bool inclui,
                            bool altera, bool exclui, const void* transacaoDoCliente) {
    if (!inclui && !altera && !exclui) return;
    const QStringList forms = FormsDoProvider(provedor);
    if (forms.isEmpty()) return;
    TDireitosPedidos faltam{inclui, altera, exclui};
    // The rights procedure answers every right to a supervisor and a form's own rows (the user's
    // or his groups') to anyone else; a form it does not know grants nothing. Read in the
    // attachment's shared read-only transaction: every save asks, and a transaction of its own
    // would cost a write of the database's header page.
    const QString sql = u"select SINCLUE, SALTERA, SEXCLUE from PROC_DIREITOFORM(:S, :U, :F)"_s;
    std::optional<TCvQuery> propria;
    TCvQuery* doAnexo = ComandoDoAnexo(banco, sql, &banco.SharedReadTransaction());
    if (!doAnexo) {
        propria.emplace();
        propria->SetDatabase(&banco);
        propria->SetTransaction(&banco.SharedReadTransaction());
        propria->SetSQL(sql);
    }
    TCvQuery& q = doAnexo ? *doAnexo : *propria;
    for (const QString& form : forms) {
        q.Close();
        q.ParamByName(u"S").SetAsInteger(PkSistemaLumetra);
        q.ParamByName(u"U").SetAsInteger(sessao.PkUsuario);
        q.ParamByName(u"F").SetAsString(form);
        try {
            q.Open();
        } catch (const Exception&) {
            continue;
        }
        if (q.Eof()) continue;
        const auto sim = [&](const char16_t* c) { return q.FieldByName(c).AsString().trimmed() == u"S"_s; };
        if (sim(u"SINCLUE")) faltam.Inclui = false;
        if (sim(u"SALTERA")) faltam.Altera = false;
        if (sim(u"SEXCLUE")) faltam.Exclui = false;
    }
    q.Close();
    if (!faltam.Inclui && !faltam.Altera && !faltam.Exclui) return;
    // What he lacks, another user may have authorised for this one operation on one of the forms.
    const TDireitosEmprestados autorizado = DireitosAutorizados(&sessao, forms);
    if ((faltam.Inclui && !autorizado.Inclui) || (faltam.Altera && !autorizado.Altera) ||
        (faltam.Exclui && !autorizado.Exclui))
        throw Exception(QString::fromUtf16(kUsuarioSemDireito));
    UsaAutorizacao(&sessao, transacaoDoCliente);
}

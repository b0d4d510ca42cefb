#include "server/LibDireitosForms.h"
#include "db/forms/FormsSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/RemoteDataModule.h"
#include "server/LibAutorizacaoDireito.h"
#include "server/LibComandosPreparados.h"
#include "server/ModulosLumetra.h"
#include <QHash>
#include <QSet>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each provider of each module the client's forms write through, with the forms (separated by |)
// whose files pair them, as FormsDosProviders derives them from the client's sources.
struct TFormsGerado {
    const char16_t* Modulo;
    const char16_t* Provedor;
    const char16_t* Forms;
};

QString Chave(const QString& modulo, const QString& provedor) {
    return modulo.toLower() + u'.' + provedor.toLower();
}

struct TMapaForms {
    QHash<QString, QStringList> PorChave; // module.provider, in lower case -> forms
    QSet<QString> Nomes;                  // providers (lower case) some form writes through
};

const TMapaForms& MapaForms() {
    static const TMapaForms mapa = [] {
        static constexpr TFormsGerado gerado[] = {
#include "FormsDosProvidersGerado.inc"
        };
        TMapaForms m;
        for (const TFormsGerado& g : gerado) {
            const QString provedor = QString::fromUtf16(g.Provedor);
            m.PorChave.insert(Chave(QString::fromUtf16(g.Modulo), provedor),
                              QString::fromUtf16(g.Forms).split(u'|', Qt::SkipEmptyParts));
            m.Nomes.insert(provedor.toLower());
        }
        return m;
    }();
    return mapa;
}

// No form has this name: the rights procedure answers it for a supervisor only.
const QString kNenhumForm = u" "_s;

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

QStringList FormsDoProvider(const QString& modulo, const QString& provedor) {
    return MapaForms().PorChave.value(Chave(modulo, provedor));
}

bool ProviderDeAlgumForm(const QString& provedor) {
    return MapaForms().Nomes.contains(provedor.toLower());
}

QString ModuloDoProvider(const TProviderBase& provedor) {
    const TRemoteDataModule* m = provedor.Module();
    if (!m) return {};
    if (const TModuloFilho* f = ModuloFilhoPorNome(m->Name)) return QString::fromUtf16(f->Propriedade);
    // a module named apart from its property (the framework's): found by its class
    for (const TModuloFilho& f : ModulosFilhos())
        if (QStringView(f.Classe).mid(1).compare(m->Name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(f.Propriedade);
    return m->Name;
}

void ConfereDireitosDelta(TCvDataBase& banco, const TSession& sessao, const TProviderBase& provedor,
                          const TDeltaLido& delta, const void* transacaoDoCliente) {
    const TDireitosPedidos pedidos = Pedidos(delta);
    ConfereDireitosPedidos(banco, sessao, provedor, pedidos.Inclui, pedidos.Altera, pedidos.Exclui,
                           transacaoDoCliente);
}

void ConfereDireitosPedidos(TCvDataBase& banco, const TSession& sessao, const TProviderBase& provedor,
                            bool inclui, bool altera, bool exclui, const void* transacaoDoCliente) {
    if (!inclui && !altera && !exclui) return;
    QStringList forms = FormsDoProvider(ModuloDoProvider(provedor), provedor.Name());
    if (forms.isEmpty()) {
        if (!ProviderDeAlgumForm(provedor.Name())) return;
        // The forms that write through a provider of this name open another module: here it is
        // no form's, and only a supervisor writes through it.
        forms = QStringList{kNenhumForm};
    }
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

#include "server/LibDireitosForms.h"
#include "db/forms/FormsSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/RemoteDataModule.h"
#include "server/ModulosLumetra.h"
#include <initializer_list>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The names of each register form's definition, in the order they appear there.
const std::vector<std::vector<const char16_t*>>& Definicoes() {
    static const std::vector<std::vector<const char16_t*>> d = {
#include "FormsDosProvidersGerado.inc"
    };
    return d;
}

struct TProviderDosForms {
    QStringList Modulos;
    QString Provedor;
    QStringList Forms;
};

// Each definition gives its forms (names the program keeps rights under), its modules (names of
// the root's children) and its provider; the caption and other texts are none of these. One with
// no form or more than one provider claims nothing.
const std::vector<TProviderDosForms>& ProvidersDosForms() {
    static const std::vector<TProviderDosForms> lista = [] {
        std::vector<TProviderDosForms> l;
        for (const auto& nomes : Definicoes()) {
            TProviderDosForms p;
            int provedores = 0;
            for (const char16_t* n : nomes) {
                const QString nome = QString::fromUtf16(n);
                if (nome.startsWith(u"dsp"_s, Qt::CaseInsensitive)) {
                    p.Provedor = nome;
                    ++provedores;
                } else if (FormSistema(nome)) {
                    p.Forms.append(nome);
                } else if (ModuloFilhoPorNome(nome)) {
                    p.Modulos.append(nome);
                }
            }
            if (provedores == 1 && !p.Forms.isEmpty() && !p.Modulos.isEmpty()) l.push_back(std::move(p));
        }
        return l;
    }();
    return lista;
}

bool MesmoModulo(const QString& modulo, const QString& nome) {
    // The framework module's component is RDMLib; the root's property for it, DMLib.
    return modulo.compare(nome, Qt::CaseInsensitive) == 0 ||
           modulo.compare(u"R"_s + nome, Qt::CaseInsensitive) == 0;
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

QStringList FormsDoProvider(const QString& modulo, const QString& provedor) {
    QStringList forms;
    for (const TProviderDosForms& p : ProvidersDosForms()) {
        if (p.Provedor.compare(provedor, Qt::CaseInsensitive) != 0) continue;
        for (const QString& m : p.Modulos)
            if (MesmoModulo(modulo, m)) {
                forms.append(p.Forms);
                break;
            }
    }
    return forms;
}

void ConfereDireitosDelta(TCvDataBase& banco, const TSession& sessao, const QString& modulo,
                          const QString& provedor, const TDeltaLido& delta) {
    if (delta.Linhas.empty()) return;
    const QStringList forms = FormsDoProvider(modulo, provedor);
    if (forms.isEmpty()) return;
    const TDireitosPedidos pedidos = Pedidos(delta);
    TDireitosPedidos faltam = pedidos;
    // The rights procedure answers every right to a supervisor and a form's own rows (the user's
    // or his groups') to anyone else; a form it does not know grants nothing.
    TCvTransaction t(banco, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetDatabase(&banco);
    q.SetTransaction(&t);
    q.SetSQL(u"select SINCLUE, SALTERA, SEXCLUE from PROC_DIREITOFORM(:S, :U, :F)"_s);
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
    if (t.Active()) t.Commit();
    if (faltam.Inclui || faltam.Altera || faltam.Exclui)
        throw Exception(QString::fromUtf16(kUsuarioSemDireito));
}

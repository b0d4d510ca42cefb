#pragma once
// Throw-away databases for the database tests. Building the whole schema takes seconds, and
// ctest runs every test case in a process of its own, so a finished database is kept in the
// build folder (named by a hash of the scripts, built once under a lock file) and each suite
// works on its own copy of it in a temporary folder.
#include "db/CriaBancoDados.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "tests/support/ModeloBanco.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

// Readable texts in the failure messages of gtest.
#include "tests/support/ImpressaoTextos.h"

namespace dbteste {

inline void GaranteLockFirebird() {
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        static QTemporaryDir lockDir;
        qputenv("FIREBIRD_LOCK", lockDir.path().toUtf8());
    } else {
        QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
    }
}

enum class TipoBanco { Principal, Correio };

// A copy of a freshly built database (the main one with the demonstration data, or the
// postal-code one), dropped with its folder at the end.
class BancoTemporario {
public:
    explicit BancoTemporario(TipoBanco tipo) {
        GaranteLockFirebird();
        const QString modelo = Modelo(tipo);
        caminho_ = dir_.filePath(u"teste.fdb"_s);
        if (!modelobanco::CopiaModelo(modelo, caminho_))
            throw EDatabaseError(u"cópia do banco modelo falhou: "_s + modelo);
    }
    ~BancoTemporario() {
        try {
            DropDatabase(caminho_);
        } catch (...) {
        }
    }
    const QString& Caminho() const { return caminho_; }
    void Configura(TCvDataBase& db) const {
        db.SetDatabaseName(caminho_);
        db.SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
    }

private:
    static QString Modelo(TipoBanco tipo) {
        const QStringList scripts = tipo == TipoBanco::Principal ? ScriptsBancoDados(true) : ScriptsBancoCorreio();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QString& s : scripts) {
            hash.addData(s.toUtf8());
            hash.addData(LeScriptBancoDados(s).toUtf8());
        }
        // the engine's default page cache (models before it kept the server's)
        hash.addData(QByteArrayLiteral("cache padrao"));
        return modelobanco::Modelo(QString::fromUtf8(LUMETRA_BINARY_DIR "/tests/db/modelos"),
                                   tipo == TipoBanco::Principal ? u"lumetra"_s : u"correio"_s, hash.result(),
                                   [tipo](const QString& provisorio) {
                                       OpcoesCriacaoBanco o;
                                       o.dadosDemonstracao = true;
                                       o.escritaForcada = false;
                                       o.paginasCache = 0;
                                       if (tipo == TipoBanco::Principal)
                                           CriaBancoDados(provisorio, o);
                                       else
                                           CriaBancoCorreio(provisorio, o);
                                       return true;
                                   });
    }

    QTemporaryDir dir_;
    QString caminho_;
};

// Rows of a query as text (NULL as "<null>"), for compact comparisons.
using Linha = std::vector<QString>;

inline std::vector<Linha> Consulta(TCvTransaction& tr, const QString& sql, const QVariantList& params = {}) {
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(sql);
    for (int i = 0; i < params.size(); ++i)
        q.Params()[i].SetValue(params[i]);
    std::vector<Linha> linhas;
    for (q.Open(); !q.Eof(); q.Next()) {
        Linha l;
        for (int c = 0; c < q.FieldCount(); ++c)
            l.push_back(q.Fields(c).IsNull() ? u"<null>"_s : q.Fields(c).AsString());
        linhas.push_back(l);
    }
    q.Close();
    return linhas;
}

inline void Executa(TCvTransaction& tr, const QString& sql, const QVariantList& params = {}) {
    TCvQuery q;
    q.SetTransaction(&tr);
    q.SetSQL(sql);
    for (int i = 0; i < params.size(); ++i)
        q.Params()[i].SetValue(params[i]);
    q.ExecSQL();
}

// A test suite that shares one copy of a database among its cases.
template <TipoBanco Tipo>
class SuiteComBanco : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        banco_ = std::make_unique<BancoTemporario>(Tipo);
        db_ = std::make_unique<TCvDataBase>();
        banco_->Configura(*db_);
        db_->Open();
    }
    static void TearDownTestSuite() {
        db_.reset();
        banco_.reset();
    }
    // The first column of the first row `sql` returns, in a transaction of its own; empty when no row.
    static QString Um(const QString& sql, const QVariantList& params = {}) {
        TCvTransaction tr(*db_);
        const auto l = Consulta(tr, sql, params);
        tr.Commit();
        return l.empty() ? QString() : l[0][0];
    }
    inline static std::unique_ptr<BancoTemporario> banco_;
    inline static std::unique_ptr<TCvDataBase> db_;
};

}  // namespace dbteste

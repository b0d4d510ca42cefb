// The nested rows of many masters read at once: a provider that declares its detail's link reads
// the details of a batch of masters in one statement and gives, byte for byte, the packet that
// reading them master by master gives: the same rows under the same masters in the same order,
// masters without details, masters without a key and masters that share one, across batches.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/firebird/CreateDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/RemoteDataModule.h"
#include "server/CLibDataSetProvider.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Masters 1..600: key CHAVE (null for every 7th, masters 10 and 11 share key 10) and a text
// code. A master has PK % 3 details; the details' own keys run against the masters' order, so
// that the detail's order and the masters' differ.
const char* const kTabelas = R"(
create table LM (PK integer not null primary key, CHAVE integer, CODIGO varchar(10), NOME varchar(20));
create table LD (PK integer not null primary key, CHAVE integer, CODIGO varchar(10), VALOR numeric(15,2),
  DATA date, OBS varchar(30));
create index LD_CHAVE on LD (CHAVE);
create index LD_CODIGO on LD (CODIGO);
)";

class DetalhesEmLote : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            static QTemporaryDir lock;
            qputenv("FIREBIRD_LOCK", lock.path().toUtf8());
        } else {
            QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
        }
        dir_ = new QTemporaryDir();
        const QString banco = dir_->filePath(u"lotes.fdb"_s);
        NewDatabaseOptions o;
        o.forcedWrites = false;
        CreateDatabase(banco, o);
        db_ = new TCvDataBase();
        db_->SetDatabaseName(banco);
        db_->SetParams({u"User_Name=SYSTEMTABLES"_s, u"Password=x"_s});
        ExecuteSqlScript(*db_, QString::fromLatin1(kTabelas));
        TCvTransaction t(*db_);
        TCvQuery m, d;
        m.SetTransaction(&t);
        d.SetTransaction(&t);
        m.SetSQL(u"insert into LM (PK, CHAVE, CODIGO, NOME) values (:PK, :CHAVE, :CODIGO, :NOME)"_s);
        d.SetSQL(u"insert into LD (PK, CHAVE, CODIGO, VALOR, DATA, OBS) values (:PK, :CHAVE, :CODIGO, :VALOR, "
                 ":DATA, :OBS)"_s);
        int pkDetalhe = 5000;
        for (int i = 1; i <= 600; ++i) {
            const int chave = i == 11 ? 10 : i;
            m.ParamByName(u"PK").SetAsInteger(i);
            if (i % 7 == 0)
                m.ParamByName(u"CHAVE").Clear();
            else
                m.ParamByName(u"CHAVE").SetAsInteger(chave);
            m.ParamByName(u"CODIGO").SetAsString(u"C%1"_s.arg(i));
            m.ParamByName(u"NOME").SetAsString(u"MESTRE %1"_s.arg(i));
            m.ExecSQL();
            for (int k = 0; k < i % 3; ++k) {
                d.ParamByName(u"PK").SetAsInteger(pkDetalhe--);
                d.ParamByName(u"CHAVE").SetAsInteger(i);
                d.ParamByName(u"CODIGO").SetAsString(u"C%1"_s.arg(i));
                d.ParamByName(u"VALOR").SetAsCurrency(Currency::FromRaw(qint64(i) * 1000 + k * 10));
                d.ParamByName(u"DATA").SetAsDateTime(TDateTime(45000 + i));
                if (k == 1)
                    d.ParamByName(u"OBS").Clear();
                else
                    d.ParamByName(u"OBS").SetAsString(u"detalhe %1/%2"_s.arg(i).arg(k));
                d.ExecSQL();
            }
        }
        // a row of a key no master shows (600 < 700): read by a batch, it goes nowhere
        d.ParamByName(u"PK").SetAsInteger(9000);
        d.ParamByName(u"CHAVE").SetAsInteger(700);
        d.ExecSQL();
        t.Commit();
    }
    static void TearDownTestSuite() {
        const QString banco = db_->DatabaseName();
        delete db_;
        db_ = nullptr;
        try {
            DropDatabase(banco);
        } catch (...) {
        }
        delete dir_;
        dir_ = nullptr;
    }

    // A master of masters up to `ate` with one nested detail, as a module links them: linked by
    // the integer key CHAVE or by the text CODIGO.
    struct Modulo {
        QObject dono;
        TCvTransaction tr;
        TCvQuery* mestre = new TCvQuery(&dono);
        TCvQuery* detalhe = new TCvQuery(&dono);
        fb::TDataSource fonte;
        Modulo(int ate, bool porTexto, bool comOutroDetalhe = false, bool esparsos = false) : tr(*db_) {
            mestre->setObjectName(u"QMestre"_s);
            mestre->SetTransaction(&tr);
            mestre->SetSQL(u"select M.PK, M.CHAVE, M.CODIGO, M.NOME from LM M where M.PK <= :ATE%1\n"
                           "order by M.PK desc"_s.arg(esparsos ? u" and (M.PK < 30 or mod(M.PK, 97) = 0)"_s : QString()));
            mestre->ParamByName(u"ATE").SetAsInteger(ate);
            detalhe->setObjectName(u"QDetalhe"_s);
            detalhe->SetTransaction(&tr);
            if (porTexto)
                detalhe->SetSQL(u"select D.PK, D.CODIGO, D.VALOR, D.OBS from LD D where D.CODIGO = :CODIGO\n"
                                "order by D.PK"_s);
            else
                detalhe->SetSQL(u"select D.PK, D.CHAVE, D.VALOR, D.DATA, D.OBS from LD D\n"
                                "where D.CHAVE = :CHAVE and D.PK > 0 order by D.PK"_s);
            fonte.SetDataSet(mestre);
            detalhe->SetDataSource(&fonte);
            detalhe->SetFieldLink(porTexto ? u"CODIGO"_s : u"CHAVE"_s);
            if (comOutroDetalhe) {
                outro = new TCvQuery(&dono);
                outro->setObjectName(u"QOutro"_s);
                outro->SetTransaction(&tr);
                outro->SetSQL(u"select D.PK, D.CHAVE, D.VALOR from LD D where D.CHAVE = :PK order by D.VALOR desc, D.PK"_s);
                outro->SetDataSource(&fonte);
                outro->SetFieldLink(u"CHAVE"_s);
            }
        }
        TCvQuery* outro = nullptr;
        QByteArray Pacote(const std::vector<std::pair<const TCvCustomQuery*, QString>>& emLote) {
            TCvDataSetProvider p(u"dspMestre"_s, mestre);
            p.DetalhesEmLote = emLote;
            TRemoteParams fora;
            return p.GetRecords({}, {}, -1, false, fora);
        }
    };

    static QTemporaryDir* dir_;
    static TCvDataBase* db_;
};

QTemporaryDir* DetalhesEmLote::dir_ = nullptr;
TCvDataBase* DetalhesEmLote::db_ = nullptr;

TEST_F(DetalhesEmLote, PacketIsTheOneOfTheMastersReadOneByOne) {
    struct Caso {
        const char* nome;
        int ate;
        bool porTexto;
        bool doisDetalhes;
        bool esparsos; // masters far apart: read key by key, or by a range of a few
        bool emLote; // whether the batched reads are taken (the detail itself never opens)
    };
    const Caso casos[] = {
        {"three masters, one without details", 3, false, false, false, true},
        {"no master", 0, false, false, false, true},
        {"600 masters over three batches: no details, null keys, a shared key", 600, false, false, false, true},
        {"masters far apart", 600, false, false, true, true},
        {"two details of one master, each ordered its own way", 600, false, true, false, true},
        {"a text link: read master by master", 40, true, false, false, false},
    };
    for (const Caso& c : casos) {
        QByteArray emLote;
        {
            Modulo m(c.ate, c.porTexto, c.doisDetalhes, c.esparsos);
            std::vector<std::pair<const TCvCustomQuery*, QString>> declarados = {
                {m.detalhe, c.porTexto ? u"D.CODIGO = :CODIGO"_s : u"D.CHAVE = :CHAVE"_s}};
            if (m.outro) declarados.push_back({m.outro, u"D.CHAVE = :PK"_s});
            emLote = m.Pacote(declarados);
            // the detail's own statement ran only when the masters were read one by one
            EXPECT_EQ(m.detalhe->UltimoPlano().isEmpty(), c.emLote) << c.nome;
        }
        Modulo m(c.ate, c.porTexto, c.doisDetalhes, c.esparsos);
        const QByteArray umAUm = m.Pacote({});
        EXPECT_FALSE(m.detalhe->UltimoPlano().isEmpty() && c.ate > 0) << c.nome;
        EXPECT_EQ(emLote, umAUm) << c.nome;
        if (c.ate > 0) {
            EXPECT_TRUE(umAUm.contains(QByteArray("MESTRE 1"))) << c.nome;
        }
    }
}

// A declared link the detail's SQL does not hold is the module's fault: the read fails instead
// of reading the wrong rows.
TEST_F(DetalhesEmLote, ALinkNotInTheStatementFailsTheRead) {
    for (const QString& ligacao : {u"D.CHAVE = :PK"_s, u"D.CODIGO = :CHAVE"_s, u"D.CHAVE :CHAVE"_s}) {
        Modulo m(5, false);
        EXPECT_THROW(m.Pacote({{m.detalhe, ligacao}}), Exception) << ligacao.toStdString();
    }
}

} // namespace

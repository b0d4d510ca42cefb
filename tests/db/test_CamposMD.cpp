// User-defined fields in use become columns of the searches and reports of their purpose: the
// database refuses, when a field is stored, a name that is no plain identifier and a text field
// without a size it can read.
#include "BancoTeste.h"

using namespace Qt::StringLiterals;
using namespace dbteste;

namespace {

class CamposMD : public SuiteComBanco<TipoBanco::Principal> {
protected:
    // The database's message for the row, or "" when it was taken (rolled back either way).
    static QString Grava(const QString& nome, int tipo, const QString& tamanho, const QString& cria) {
        TCvTransaction tr(*db_);
        try {
            Executa(tr, u"insert into CAMPOSMD (PK, CODIGO, FK_FINALIDADECAMPOSMD, DESCRICAO, FK_TIPOCAMPO, "
                        "NOMECAMPO, TAMANHOCARACTER, CRIA) values (9001, 1, null, 'Campo', %1, %2, %3, '%4')"_s
                            .arg(tipo)
                            .arg(nome.isNull() ? u"null"_s : u"'"_s + nome + u"'"_s, tamanho, cria));
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
        tr.Rollback();
        return {};
    }
};

TEST_F(CamposMD, NomeETamanhoConferidosAoGravar) {
    const QString nomeInvalido = u"Use até 28 letras, números ou \"_\", começando por uma letra, sem espaços."_s;
    const QString tamanhoInvalido = u"inválido: informe de 1 a 32765 caracteres."_s;
    struct Caso {
        const char* descricao;
        QString nome;
        int tipo;
        QString tamanho;
        QString cria;
        QString recusa; // a part of the message; empty when taken
    };
    const Caso casos[] = {
        {"texto válido", u"COR_PREDIO"_s, 1, u"20"_s, u"S"_s, {}},
        {"número sem tamanho", u"Peso2"_s, 2, u"null"_s, u"S"_s, {}},
        {"data sem tamanho", u"Entrega"_s, 3, u"null"_s, u"S"_s, {}},
        {"brancos em volta", u" OBRA "_s, 1, u"40"_s, u"S"_s, {}},
        {"28 caracteres", QString(28, u'A'), 1, u"1"_s, u"S"_s, {}},
        {"nome com espaço", u"COR PREDIO"_s, 1, u"20"_s, u"S"_s, nomeInvalido},
        {"nome vazio", u""_s, 2, u"null"_s, u"S"_s, nomeInvalido},
        {"sem nome", QString(), 2, u"null"_s, u"S"_s, nomeInvalido},
        {"começa por número", u"1COR"_s, 1, u"20"_s, u"S"_s, nomeInvalido},
        {"começa por _", u"_COR"_s, 1, u"20"_s, u"S"_s, nomeInvalido},
        {"29 caracteres", QString(29, u'A'), 1, u"1"_s, u"S"_s, nomeInvalido},
        {"acento", u"DESCRIÇÃO"_s, 1, u"20"_s, u"S"_s, nomeInvalido},
        {"comando no nome", u"X) from RDB$DATABASE --"_s, 2, u"null"_s, u"S"_s, nomeInvalido},
        {"aspas no nome", u"A''B"_s, 2, u"null"_s, u"S"_s, nomeInvalido},
        {"texto sem tamanho", u"COR"_s, 1, u"null"_s, u"S"_s, tamanhoInvalido},
        {"texto de tamanho 0", u"COR"_s, 1, u"0"_s, u"S"_s, tamanhoInvalido},
        {"texto de tamanho negativo", u"COR"_s, 1, u"-5"_s, u"S"_s, tamanhoInvalido},
        {"texto largo demais", u"COR"_s, 1, u"32766"_s, u"S"_s, tamanhoInvalido},
        {"fora de uso não é conferido", u"COR PREDIO"_s, 1, u"null"_s, u"N"_s, {}},
    };
    for (const Caso& c : casos) {
        const QString r = Grava(c.nome, c.tipo, c.tamanho, c.cria);
        if (c.recusa.isEmpty())
            EXPECT_TRUE(r.isEmpty()) << c.descricao << ": " << r.toStdString();
        else
            EXPECT_TRUE(r.contains(c.recusa)) << c.descricao << ": " << r.toStdString();
    }
}

// A field taken out of use may be put back only once it is right.
TEST_F(CamposMD, VoltarAoUsoConfereONome) {
    {
        TCvTransaction tr(*db_);
        Executa(tr, u"insert into CAMPOSMD (PK, CODIGO, DESCRICAO, FK_TIPOCAMPO, NOMECAMPO, CRIA) "
                    "values (9002, 2, 'Antigo', 1, 'COR ANTIGA', 'N')"_s);
        tr.Commit();
    }
    TCvTransaction tr(*db_);
    EXPECT_THROW(Executa(tr, u"update CAMPOSMD set CRIA = 'S' where PK = 9002"_s), EDatabaseError);
    tr.Rollback();
    TCvTransaction tr2(*db_);
    Executa(tr2, u"update CAMPOSMD set CRIA = 'S', NOMECAMPO = 'COR_ANTIGA', TAMANHOCARACTER = 15 where PK = 9002"_s);
    tr2.Commit();
    EXPECT_EQ(Um(u"select NOMECAMPO from CAMPOSMD where PK = 9002"_s), u"COR_ANTIGA"_s);
}

} // namespace

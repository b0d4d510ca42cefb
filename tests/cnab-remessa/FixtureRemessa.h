#pragma once
// The collection world of the boleto tests (tests/boletos-cadastro) made fit for a remittance:
// the company and client ACME with documents and a collection address, and layouts written
// straight into the database, area by area.
#include "FixtureBoletos.h"

#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <vector>

struct CampoLayout {
    const char16_t* campo = u"";
    const char16_t* texto = u"";
    const char16_t* calculado = u"";
};
struct AreaLayout {
    int tipo;
    int linha;
    std::vector<CampoLayout> campos;
    const char16_t* filtro = u"";
};

class RemessaTeste : public BoletosTeste {
protected:
    void SetUp() override {
        BoletosTeste::SetUp();
        iniAnterior_ = Ambiente->ArquivoIni;
        // beside the program, as the other form tests keep theirs; removed at the end
        // one per process: the tests of this program run side by side
        Ambiente->ArquivoIni = u"teste_cnab_remessa_%1.ini"_s.arg(QCoreApplication::applicationPid());
        QFile::remove(CaminhoArquivoIni());
        Executa(u"update EMPRESAS set CNPJ = '12345678000199' where PK = 1"_s);
        Executa(u"update ENTIDADES set CNPJ = '11222333000181', NOME = 'Açúcar € Ltda' where PK = 100"_s);
        Endereco(100);
    }
    void TearDown() override {
        QFile::remove(CaminhoArquivoIni());
        Ambiente->ArquivoIni = iniAnterior_;
        BoletosTeste::TearDown();
    }
    // The collection address of a client (kind 2), complete unless a test blanks a column.
    void Endereco(int entidade) {
        Executa(u"insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, FK_ESTADOS, ENDERECO,\n"
                "  NUMERO, BAIRRO, CIDADE, CEP)\n"
                "values (%1, %1, 2, 25, 'RUA A', '10', 'CENTRO', 'SAO PAULO', '01001000')"_s.arg(entidade));
    }
    static QString Sql(const char16_t* t) {
        QString s = QString::fromUtf16(t);
        return s.isEmpty() ? u"null"_s : u"'"_s + s.replace(u"'"_s, u"''"_s) + u"'"_s;
    }
    // A layout `pk` of side `lado`; areas take keys pk*10 + n and fields pk*100 + n.
    void Layout(int pk, const std::vector<AreaLayout>& areas, const char16_t* formulaNome = u"",
                const char* lado = "R") {
        Executa(
            u"insert into CONFIGURACAOREMESSACNAB (PK, CODIGO, DESCRICAO, PAGARRECEBER, FORMULANOMEARQUIVO)\n"
            "values (%1, %1, 'LAYOUT %1', '%2', %3)"_s.arg(pk)
                .arg(QString::fromLatin1(lado), Sql(formulaNome)));
        int a = 0, c = 0;
        for (const AreaLayout& area : areas) {
            const int pkArea = pk * 10 + ++a;
            Executa(u"insert into AREAREMESSACNAB (PK, FK_CONFIGURACAOREMESSACNAB, FK_TIPOAREAARQUIVOCNAB, "
                    u"LINHA,\n"
                    "  FILTRO) values (%1, %2, %3, %4, %5)"_s.arg(pkArea)
                        .arg(pk)
                        .arg(area.tipo)
                        .arg(area.linha)
                        .arg(Sql(area.filtro)));
            int ordem = 0;
            for (const CampoLayout& f : area.campos)
                Executa(u"insert into CAMPOSREMESSACNAB (PK, FK_AREAREMESSACNAB, ORDEM, TAMANHO, CAMPO, "
                        u"TEXTOFIXO,\n"
                        "  CALCULADO) values (%1, %2, %3, 0, %4, %5, %6)"_s.arg(pk * 100 + ++c)
                            .arg(pkArea)
                            .arg(++ordem)
                            .arg(Sql(f.campo), Sql(f.texto), Sql(f.calculado)));
        }
    }
    static QByteArray LeArquivo(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray Fixture(const QString& nome) {
        return LeArquivo(QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/cnab-remessa/") + nome);
    }
    QString iniAnterior_;
};

#pragma once
// Print jobs of a test go to a text file: the print dialog answers "file", the file is the one
// named here, the clock is fixed and the standard header names a test company. Restores all on
// destruction.
#include "framework/LibAmbiente.h"
#include "platform/print/SaidaImpressao.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/CvRenderizador.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

class TSaidaTextoTeste {
public:
    explicit TSaidaTextoTeste(const QString& ArquivoSaida) : Arquivo(ArquivoSaida) {
        Ambiente->CodigoEmpresa = 1;
        Ambiente->NomeEmpresa = QStringLiteral("Empresa Teste");
        Ambiente->NomeSistema = QStringLiteral("Lumetra");
        Ambiente->VersaoSistema = QStringLiteral("2.50.000");
        Ambiente->ImpressaoCancelada = false;
        TCvPrinter* p = CvPrinter();
        p->DefineCamada(std::make_unique<TCapturaRaw>());
        p->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
        p->EstadoImpressora = 0;
        p->TipoDocumento = 0;
        p->DefineDriver(1);
        TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
            c.SaidaImpressora = false;
            c.SaidaArquivo = true;
            c.Driver = 1;
            c.Compacta = false;
            c.Copias = 1;
            return true;
        };
        TCvRelatorio::DialogoSalvar = [this](const QString&, const QString&, const QString&, int) {
            return Arquivo;
        };
        TCvRelatorio::MostraArquivo = [this](const QString& a) { Mostrados << a; };
        TCvRelatorio::Relogio = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 15, 30)); };
    }
    ~TSaidaTextoTeste() {
        TCvRelatorio::DialogoConfiguracao = dialogo_;
        TCvRelatorio::DialogoSalvar = salvar_;
        TCvRelatorio::MostraArquivo = mostra_;
        TCvRelatorio::Relogio = relogio_;
    }
    QByteArray Gerado() const {
        QFile f(Arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The fixture's bytes; when they differ, the text made is left beside the build for a look.
    static QByteArray Esperado(const char* Nome, const QByteArray& Gerado) {
        QFile f(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/reports/") + QString::fromLatin1(Nome));
        const QByteArray esperado = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (esperado != Gerado) {
            QFile g(QStringLiteral(LUMETRA_BINARY_DIR "/") + QString::fromLatin1(Nome));
            if (g.open(QIODevice::WriteOnly)) g.write(Gerado);
        }
        return esperado;
    }

    QString Arquivo;
    QStringList Mostrados;

private:
    decltype(TCvRelatorio::DialogoConfiguracao) dialogo_ = TCvRelatorio::DialogoConfiguracao;
    decltype(TCvRelatorio::DialogoSalvar) salvar_ = TCvRelatorio::DialogoSalvar;
    decltype(TCvRelatorio::MostraArquivo) mostra_ = TCvRelatorio::MostraArquivo;
    decltype(TCvRelatorio::Relogio) relogio_ = TCvRelatorio::Relogio;
};

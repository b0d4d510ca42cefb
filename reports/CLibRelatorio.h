#pragma once
// The print job: asks destination, queue, range, copies and condensing, opens the device's
// output, prints the standard header and footer, breaks pages, runs the owner's print routine
// once per copy and shows or mails the result.
#include "framework/EntregaEmail.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

// What the print dialog offers and what it gives back.
struct TConfiguracaoImpressao {
    bool Exportando = false;
    bool PermiteIntervalo = true, PermiteCopias = true, PermiteCompactar = true;
    bool ImpressaoObrigatoria = false;
    bool SaidaImpressora = true, SaidaArquivo = false, Visualizar = false, SaidaEmail = false;
    QString NomeImpressora;
    int Driver = 0;
    int Margem = 6;
    QString ComandoCorte;
    int NumeroPrimeiraPagina = 1;
    bool ApenasSelecao = false;
    int PaginaInicial = 1, PaginaFinal = 9999;
    bool Compacta = true;
    int Copias = 1;
};

// The progress box of a running job.
class TProgressoImpressao {
public:
    virtual ~TProgressoImpressao() = default;
    virtual void Copia(int Copia, int Copias) = 0;
    virtual void Pagina(int Pagina) = 0;
    virtual void Linha(int Linha) = 0;
};

class TCvRelatorio : public QObject {
public:
    using TRotina = std::function<void()>;
    using TConfirma = std::function<void(bool& lInterrompe)>;
    using TInputEmail = std::function<void(QString& sEmail, QString& sEmailCC, QString& sEmailCCO)>;

    explicit TCvRelatorio(QObject* Owner = nullptr);
    ~TCvRelatorio() override;

    bool ImpressaoObrigatoria = false;
    bool CabecalhoPadrao = true;
    bool RodapePadrao = true;
    bool PermiteIntervalo = true;
    bool PermiteCopias = true;
    bool PermiteCompactar = true;
    int LinhaInicialCabecalho = 0;
    int LinhaRodape = 64;
    int LinhasResevarRodape = 0;
    int LinhasAReservar = 1;
    bool UsaTelaConfiguracao = true;
    bool ForcaEjectFimRelatorio = true;
    int Copias = 1;
    bool Compacta = true;
    bool ImprimeApenasSelecao = false;
    int NumeroPrimeiraPagina = 1;
    QString TituloCabecalho;
    QString NomeFilaImpressao;
    QString AssuntoEmail;
    TRotina RotinaImpressao;
    QDate Data;
    bool Relatorio132Colunas = true;
    bool MultiplasFilas = false;
    TRotina CabecalhoUsuario, RodapeUsuario;
    TConfirma OnBeforeReset;
    TInputEmail OnInputEmail;
    bool SomenteEmail = false;
    QString OutrosAnexosEmail;
    QString CorpoEmail;
    TRotina OnAfterReset;

    bool ContinuacaoImpressao = false;
    bool Exporta = false;
    bool PerguntaNomeArquivo = true;
    QString NomeArquivo;
    bool Paisagem = false;
    bool EnviaCodigosImpressora = true;
    QString IdentificacaoRelatorio;

    // Runs the job: True when it ran to the end (not refused, not cancelled by the user).
    bool Executa();

    // The destinations chosen by the last dialog.
    bool SaidaArquivo() const { return saidaArquivo_; }
    bool Visualizar() const { return visualizar_; }
    bool SaidaEmail() const { return saidaEmail_; }
    // Whether the last run's e-mail went out (false too when the run sent none), and how far:
    // accepted by the mail server, or taken by the desktop's mail program.
    bool EmailEnviado = false;
    TEntregaEmail EntregaEmail = TEntregaEmail::NaoEnviado;

    // Width of the standard header.
    int LarguraCabecalho() const;
    // File-name step of the device (public for the tests of its table).
    bool SelecionaArquivo(const QString& NomeSugerido);
    // Default extension and filter (with the pre-selected entry, 1-based) for the device's kind.
    static void ExtensaoFiltro(int TipoDocumento, bool Email, const QString& ExtensaoRelatorio,
                               QString& Extensao, QString& Filtro, int& IndiceFiltro);
    // The private folder of the run that holds preview and e-mail files.
    static QString PastaTemporaria();

    // Seams, replaced by tests and filled by the forms' units.
    static std::function<bool(TConfiguracaoImpressao&)> DialogoConfiguracao; // False = cancelled
    static std::function<TProgressoImpressao*(const QString& Nome, bool Exportando)> CriaProgresso;
    static std::function<QString(const QString& Titulo, const QString& Sugerido, const QString& Filtro,
                                 int Indice)>
        DialogoSalvar; // empty = cancelled
    static std::function<void(const QString& Arquivo)> MostraArquivo;
    // How far the message went (EnviaEmail's answer).
    static std::function<TEntregaEmail(const QString& Para, const QString& CC, const QString& CCo,
                              const QString& Assunto, const QString& Corpo, const QString& Anexos)>
        EnviaEmailJob;
    static std::function<QDateTime()> Relogio;

private:
    void LigaEventosImpressora();
    void DesligaEventosImpressora();
    bool ConfiguraImpressao();
    void InicioCopia(int Copia);
    void ImprimeCabecalho(bool& Impresso);
    void CabecalhoPadraoImprime();
    bool ImprimeRodape();
    void VerificaQuebraPagina(bool& Tratado);
    void VerificaCancelamento(bool& Interrompe);
    void MostraResultado(const QString& Gerados);
    void EnviaResultado(const QString& Gerados);

    bool rodapeImpresso_ = false;
    bool saidaArquivo_ = false, visualizar_ = false, saidaEmail_ = false;
    QString email_, emailCC_, emailCCO_;
    TProgressoImpressao* progresso_ = nullptr;
    bool imprimindoRodape_ = false;
    qint64 ultimoBombeamento_ = 0;
};

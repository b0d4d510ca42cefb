#include "server/LibLoginServidor.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/PasswordHash.h"
#include "platform/core/SecretBox.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/DatabaseError.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/ServerConfig.h"
#include "platform/firebird/Transaction.h"
#include "platform/mail/SmtpClient.h"
#include "platform/remote/CodigoDataRequest.h"
#include "server/LibAutorizacaoDireito.h"
#include "server/LibSessoesUsuario.h"
#include "server/ProviderPacket.h"
#include <QDir>
#include <QMutex>
#include <QRandomGenerator>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString Mensagem(QStringView texto) {
    return texto.toString();
}

const TRemoteParam* Parametro(const TRemoteParams& params, QStringView nome) {
    for (const auto& p : params)
        if (nome.compare(p.Name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

// A read of its own, so that the check never joins a transaction the client steers.
struct TLeitura {
    TCvTransaction t;
    TCvQuery q;
    TLeitura(TCvDataBase& banco, const QString& sql) : t(banco, TransactionMode::ReadOnly) {
        q.SetDatabase(&banco);
        q.SetTransaction(&t);
        q.SetSQL(sql);
    }
    ~TLeitura() {
        q.Close();
        if (t.Active()) t.Commit();
    }
};

struct TEstadoLogin {
    QMutex mutex; // guards the clock and the wait
    std::function<TLoginThrottle::Clock::time_point()> relogio = [] { return TLoginThrottle::Clock::now(); };
    // A wait that tests put in place of the throttle's own sleep (empty: that sleep, which a
    // stopping server and a client that goes cut short).
    std::function<void(int)> espera;
    // The hash an unknown user's check verifies against, when a test program gave one.
    QByteArray hashFicticio;
    std::atomic<int> verificacoes{0};
};

// The flag of the client whose call runs on this thread (TClienteDaVerificacao).
thread_local const std::atomic<bool>* clienteSaiu = nullptr;

bool ClienteSaiu() {
    return clienteSaiu && clienteSaiu->load();
}

TEstadoLogin& Estado() {
    static TEstadoLogin e;
    return e;
}

TLoginThrottle::Clock::time_point Agora() {
    TEstadoLogin& e = Estado();
    QMutexLocker lock(&e.mutex);
    return e.relogio();
}

void Espera(int ms) {
    std::function<void(int)> espera;
    {
        TEstadoLogin& e = Estado();
        QMutexLocker lock(&e.mutex);
        espera = e.espera;
    }
    if (espera)
        espera(ms);
    else
        ThrottleSenhas().Sleep(ms, clienteSaiu);
}

// The hash of a password nobody knows, with the parameters of the stored ones: an unknown user's
// check verifies against it, so that it costs what a known user's costs.
QByteArray HashFicticio() {
    {
        TEstadoLogin& e = Estado();
        QMutexLocker lock(&e.mutex);
        if (!e.hashFicticio.isEmpty()) return e.hashFicticio;
    }
    static const QByteArray hash = [] {
        QString aleatoria;
        for (int i = 0; i < 32; ++i)
            aleatoria.append(QChar(u'A' + QRandomGenerator::system()->bounded(26)));
        return HashPassword(aleatoria);
    }();
    return hash;
}

bool Verifica(const QByteArray& hash, const QString& senha) {
    ++Estado().verificacoes;
    return VerifyPassword(hash, senha);
}

} // namespace

namespace {
// What kind of trouble kept the attachment from opening, in words an administrator can act on;
// `credenciais` says where the refused user and password are set.
QString MotivoBancoNaoAberto(const EDatabaseError& erro, const QString& credenciais) {
    const QString texto = erro.FullMessage();
    auto tem = [&texto](const char* parte) { return texto.contains(QLatin1String(parte), Qt::CaseInsensitive); };
    QString motivo;
    if (tem("password") || tem("user name") || erro.HasGdsCode(335544472))
        motivo = credenciais;
    else if (tem("permission denied") || tem("read-only") || tem("read only") || erro.HasGdsCode(fb::FbGds::NoPermission))
        motivo = u"o servidor não tem permissão de escrita no arquivo ou na sua pasta"_s;
    else if (tem("no such file") || tem("not found") || tem("not a valid database"))
        motivo = u"o arquivo não foi encontrado ou não é um banco de dados (chave ServerName da seção "
                 "[Server] de ServerLumetra.ini)"_s;
    else if (tem("lock") || tem("busy") || tem("in use") || tem("temporarily unavailable") || tem("shutdown") ||
             tem("already opened"))
        motivo = u"o arquivo está em uso exclusivo por outro programa"_s;
    else if (tem("unavailable") || tem("network") || tem("connection") || erro.HasGdsCode(fb::FbGds::Unavailable))
        motivo = u"o servidor de banco de dados não responde"_s;
    else
        motivo = u"veja o registro do servidor"_s;
    return motivo;
}
} // namespace

TLoginResult LoginBancoNaoAberto(const EDatabaseError& erro) {
    // The engine's text (English, with the server's paths) stays in the host's log; the user is
    // told what kind of trouble it is, in words an administrator can act on.
    const QString texto = erro.FullMessage();
    const QString motivo = MotivoBancoNaoAberto(
        erro, u"o usuário ou a senha do banco foram recusados (chaves User_Name e Password da seção "
              "[Server] de ServerLumetra.ini)"_s);
    TLoginResult r;
    r.Message = QString::fromUtf16(kBancoDadosNaoAberto) + u": "_s + motivo + u'.';
    r.NotChecked = true;
    r.Detail = texto;
    return r;
}

TClienteDaVerificacao::TClienteDaVerificacao(const std::atomic<bool>* saiu) : anterior_(clienteSaiu) {
    clienteSaiu = saiu;
}

TClienteDaVerificacao::~TClienteDaVerificacao() {
    clienteSaiu = anterior_;
}

TLoginThrottle& ThrottleSenhas() {
    static TLoginThrottle t;
    return t;
}

void DefineRelogioLogin(std::function<TLoginThrottle::Clock::time_point()> relogio) {
    TEstadoLogin& e = Estado();
    QMutexLocker lock(&e.mutex);
    e.relogio = relogio ? std::move(relogio) : [] { return TLoginThrottle::Clock::now(); };
}

void DefineEsperaLogin(std::function<void(int ms)> espera) {
    TEstadoLogin& e = Estado();
    QMutexLocker lock(&e.mutex);
    e.espera = std::move(espera);
}

void DefineHashFicticioLogin(QByteArray hash) {
    TEstadoLogin& e = Estado();
    QMutexLocker lock(&e.mutex);
    e.hashFicticio = std::move(hash);
}

int VerificacoesSenha() {
    return Estado().verificacoes.load();
}

int FalhasLoginUsuario(const QString& usuario, const QString& endereco) {
    return ThrottleSenhas().Failures(usuario, endereco);
}

TLoginResult VerificaSenhaUsuario(TCvDataBase& banco, const QString& usuario, const QString& senha,
                                  const QString& endereco) {
    const QString falha = Mensagem(kUsuarioSenhaNaoCadastrado);
    // Made by the first check, whatever its user, so that it costs no one check more than another.
    const QByteArray ficticio = HashFicticio();
    const QString nome = usuario.trimmed();
    // The throttle's key keeps no more of a name than a user can have.
    const QString chave = nome.left(kTamanhoMaximoNomeUsuario + 1);
    TLoginThrottle& throttle = ThrottleSenhas();
    const QString parada = u"Servidor em parada."_s;
    const QString desconectou = u"Cliente desconectado."_s;
    // One check of the pair at a time: the wait below counts every guess sent before this one.
    if (!throttle.BeginCheck(chave, endereco, clienteSaiu))
        return {false, 0, throttle.IsShutdown() ? parada : desconectou};
    const struct TFimVerificacao {
        TLoginThrottle& t;
        const QString& u;
        const QString& e;
        ~TFimVerificacao() { t.EndCheck(u, e); }
    } fim{throttle, chave, endereco};
    if (const int espera = throttle.DelayMs(chave, endereco, Agora()); espera > 0) Espera(espera);
    if (throttle.IsShutdown()) return {false, 0, parada};
    // Nothing was checked for a client that has gone: no guess to count.
    if (ClienteSaiu()) return {false, 0, desconectou};
    // Guesses of one name spread over many addresses: refused at once past the bound, and
    // counted as failures of the address that sent them.
    if (!throttle.AdmitGuess(chave, endereco, Agora())) {
        throttle.RecordFailure(chave, endereco, Agora());
        return {false, 0, QString::fromUtf16(kMuitasTentativasUsuario)};
    }
    // No user has such a name and nobody types such a password: refused before any query.
    if (nome.size() > kTamanhoMaximoNomeUsuario || senha.size() > kTamanhoMaximoSenha) {
        throttle.RecordFailure(chave, endereco, Agora());
        return {false, 0, falha};
    }
    std::optional<int> pk;
    QByteArray hash;
    {
        TLeitura l(banco, u"select U.PK, U.ATIVO, S.SENHAHASH from USUARIOS U\n"
                          "left join SEGREDOSUSUARIOS S on S.PK = U.PK\n"
                          "where upper(U.NOME) = upper(cast(:NOME as varchar(20)))"_s);
        l.q.ParamByName(u"NOME").SetAsString(nome);
        l.q.Open();
        // An inactive user is refused as an unknown one: the message tells nothing either way.
        if (!l.q.Eof() && l.q.FieldByName(u"ATIVO").AsString().trimmed() != QLatin1String("N")) {
            pk = l.q.FieldByName(u"PK").AsInteger();
            hash = l.q.FieldByName(u"SENHAHASH").AsString().trimmed().toLatin1();
        }
    }
    const bool comHash = pk && !hash.isEmpty();
    // One verification of the same cost whatever the user: a known one's hash or a hash nobody
    // matches.
    const bool confere = Verifica(comHash ? hash : ficticio, senha) && comHash;
    if (!confere) {
        throttle.RecordFailure(chave, endereco, Agora());
        return {false, 0, falha};
    }
    throttle.RecordSuccess(chave, endereco);
    return {true, *pk, {}};
}

bool TemDireitoAoSistema(TCvDataBase& banco, const QString& usuario) {
    TLeitura l(banco, u"select CDIREITOSISTEMA from Proc_DireitoSistema(:iPkSistema, :cNomeUsuario)"_s);
    l.q.ParamByName(u"iPkSistema").SetAsInteger(kPkSistemaLumetra);
    l.q.ParamByName(u"cNomeUsuario").SetAsString(usuario);
    l.q.Open();
    return !l.q.Eof() && l.q.FieldByName(u"CDIREITOSISTEMA").AsString().trimmed() == QLatin1String("S");
}

// ---------------------------------------------------------------------------------------------

QByteArray TProviderDireitoSistema::GetRecords(const TRemoteParams& params, const QString& commandText,
                                               int count, bool metadataOnly, TRemoteParams& outParams) {
    if (metadataOnly || params.isEmpty())
        return TCvDataSetProvider::GetRecords({}, commandText, count, metadataOnly, outParams);
    const TRemoteParam* nome = Parametro(params, u"cNomeUsuario");
    const TRemoteParam* senha = Parametro(params, u"cSenha");
    if (!nome || !DataSet || !DataSet->Database()) throw Exception(Mensagem(kUsuarioSenhaNaoCadastrado));
    const QString usuario = nome->Value.toString().trimmed().toUpper();
    // The same check, throttle and count as the connection's login.
    const TClienteDaVerificacao cliente(modulo_.Session()->ClientGone.get());
    const TLoginResult r =
        VerificaSenhaUsuario(*DataSet->Database(), usuario, senha ? senha->Value.toString() : QString(),
                             modulo_.Session()->Endereco);
    if (!r.Ok) throw Exception(r.Message);
    TRemoteParams semSenha;
    for (const auto& p : params)
        if (p.Name.compare(QLatin1String("cSenha"), Qt::CaseInsensitive) != 0) semSenha.append(p);
    // A user without the right to the system gets his row (the client tells him so) and does not
    // become the connection's user.
    if (!TemDireitoAoSistema(*DataSet->Database(), usuario))
        return TCvDataSetProvider::GetRecords(semSenha, commandText, count, metadataOnly, outParams);
    // The user logged into the system is, from now on, the user of the connection, counted among
    // that user's sessions.
    const auto& sessao = modulo_.Session();
    if (const int limite = LimiteSessoesPorUsuario(); !OcupaSessaoUsuario(sessao.get(), r.PkUsuario, limite))
        throw Exception(MensagemLimiteSessoes(usuario, limite));
    // What another user authorised for the previous user ends with him.
    if (sessao->PkUsuario != r.PkUsuario) EncerraAutorizacao(sessao.get());
    sessao->Autenticado = true;
    sessao->PkUsuario = r.PkUsuario;
    sessao->NomeUsuario = usuario;
    return TCvDataSetProvider::GetRecords(semSenha, commandText, count, metadataOnly, outParams);
}

TRemoteParams TProviderDireitoSistema::GetParams() {
    TRemoteParams lista = TCvDataSetProvider::GetParams();
    lista.append({u"cSenha"_s, TipoCampo::String, QVariant(QString()), 1});
    return lista;
}

// ---------------------------------------------------------------------------------------------

QString DesembaralhaSenhaServidor(const QString& texto) {
    // The old routine's key and its permutation of 32 characters (the configuration's Tipo 0).
    static const int posicoes[] = {1,  14, 27, 8,  21, 2,  15, 28, 9,  22, 3,  16, 29, 10, 23, 4,
                                   17, 30, 11, 24, 5,  18, 31, 12, 25, 6,  19, 32, 13, 26, 7,  20};
    constexpr int n = int(std::size(posicoes));
    if (texto.size() != 4 * n) return {};
    QByteArray pares;
    for (qsizetype i = 0; i + 1 < texto.size(); i += 2) {
        bool ok = false;
        const uint v = texto.mid(i, 2).toUInt(&ok, 16);
        if (!ok) return {};
        pares.append(char(v));
    }
    QByteArray produzidos;
    for (qsizetype i = 0; i + 1 < pares.size(); i += 2) {
        const int r = uint8_t(pares[i]);
        const int b = uint8_t(pares[i + 1]);
        int soma = 0x5A;
        for (char c : produzidos)
            soma += uint8_t(c);
        const int c = (b - r - 'L' + 'v' - int(i / 2 + 1) - (soma % 256)) & 0xFF;
        produzidos.append(char(c));
    }
    QByteArray resultado(n, ' ');
    for (int i = 0; i < n; ++i)
        resultado[posicoes[i] - 1] = produzidos[i];
    return QString::fromUtf8(resultado);
}

namespace {

const QStringList& ColunasConta() {
    static const QStringList c{u"ENVIOEMAILCONTA"_s,  u"ENVIOEMAILNOME"_s,
                               u"ENVIOEMAILHOST"_s,   u"ENVIOEMAILUSUARIO"_s,
                               u"ENVIOEMAILSENHA"_s,  u"ENVIOEMAILPORTA"_s,
                               u"ENVIOEMAILUSASSL"_s, u"ENVIOEMAILUSATLS"_s};
    return c;
}

// The key of the stored mail secrets: file named by [Server] ChaveSegredos of ServerLumetra.ini
// (relative names beside the configuration file).
std::optional<SecretBox> ChaveSegredos() {
    const QString ini = PastaExecutavel() + ObtemArquivoIni();
    TIniFile arquivo(ini);
    QString nome =
        arquivo.ReadString(u"Server"_s, u"ChaveSegredos"_s, QString()).trimmed();
    if (nome.isEmpty()) return std::nullopt;
    if (QDir::isRelativePath(nome)) nome = PastaExecutavel() + nome;
    return SecretBox::FromKeyFile(nome);
}

} // namespace

namespace {

// The mail password lives in a table of its own, beside the row it belongs to.
QString SelectConta(QStringView origem) {
    QStringList colunas;
    for (const QString& c : ColunasConta())
        colunas.append((c == QLatin1String("ENVIOEMAILSENHA") ? u"S."_s : u"T."_s) + c);
    const QString lista = colunas.join(u", "_s);
    // The user is the connection's, never one the client names.
    if (origem == u"U")
        return u"select %1 from USUARIOS T left join SEGREDOSUSUARIOS S on S.PK = T.PK "
               "where T.PK = :PK"_s.arg(lista);
    return u"select first 1 %1 from CONFIGURACAOCOMUM T "
           "left join SEGREDOSCONFIGURACAOCOMUM S on S.PK = T.PK order by T.PK"_s.arg(lista);
}

// A stored mail password in clear: decrypted with the server's key, or unscrambled when it is
// still in the old form.
QString RevelaSenhaEmail(const QString& guardada) {
    if (guardada.isEmpty()) return {};
    const std::optional<SecretBox> chave = ChaveSegredos();
    if (chave) return chave->Reveal(guardada, &DesembaralhaSenhaServidor);
    // Without a key only the old scrambled values can be read.
    return SecretBox::IsEncrypted(guardada) ? QString() : DesembaralhaSenhaServidor(guardada);
}

} // namespace

QByteArray TProviderContaEmail::GetRecords(const TRemoteParams&, const QString& commandText, int count,
                                           bool metadataOnly, TRemoteParams&) {
    if (!commandText.isEmpty())
        throw Exception(u"Este provedor não aceita comandos SQL do cliente."_s);
    if (!DataSet || !DataSet->Database()) throw Exception(u"Provedor sem banco de dados."_s);
    std::vector<TColunaPacote> cols;
    TColunaPacote origem;
    origem.Nome = u"ORIGEM"_s;
    origem.Tipo = TipoCampo::String;
    origem.Tamanho = 1;
    cols.push_back(origem);
    for (const QString& c : ColunasConta()) {
        TColunaPacote col;
        col.Nome = c;
        col.Tipo = c == QLatin1String("ENVIOEMAILPORTA") ? TipoCampo::Integer : TipoCampo::String;
        col.Tamanho = col.Tipo == TipoCampo::String ? 200 : 0;
        cols.push_back(col);
    }
    auto w = CriaEscritorPacote(cols, metadataOnly);
    if (!metadataOnly) {
        const auto escreve = [&](const char* origem, int pk) {
            TLeitura l(*DataSet->Database(), SelectConta(QString::fromLatin1(origem)));
            if (pk >= 0) l.q.ParamByName(u"PK").SetAsInteger(pk);
            l.q.Open();
            if (l.q.Eof()) return;
            w->BeginRow();
            w->WriteString(QString::fromLatin1(origem));
            for (const QString& c : ColunasConta()) {
                const auto& f = *l.q.FindField(c);
                if (c == QLatin1String("ENVIOEMAILSENHA")) {
                    // The user's own password goes to that user; the common account's never
                    // leaves the server, which sends with it (DataRequest).
                    const QString senha =
                        *origem == 'U' && !f.IsNull() ? RevelaSenhaEmail(f.AsString().trimmed()) : QString();
                    if (senha.isEmpty())
                        w->WriteNull();
                    else
                        w->WriteString(senha);
                } else if (f.IsNull()) {
                    w->WriteNull();
                } else if (c == QLatin1String("ENVIOEMAILPORTA")) {
                    w->WriteInteger(f.AsInteger());
                } else {
                    w->WriteString(f.AsString());
                }
            }
            w->EndRow();
        };
        escreve("U", modulo_.Session()->PkUsuario);
        escreve("C", -1);
    }
    (void)count;
    return w->Finish();
}

QVariant TProviderContaEmail::DataRequest(const QVariant& input) {
    const QVariantList pedido = input.toList();
    if (pedido.size() != 5 || pedido[0].toString() != QLatin1String(kEnviaPelaContaComumEmail))
        throw Exception(u"Pedido desconhecido ao provedor %1."_s.arg(Name()));
    if (!DataSet || !DataSet->Database()) throw Exception(u"Provedor sem banco de dados."_s);
    mail::SmtpServer servidor;
    QString remetente;
    {
        TLeitura l(*DataSet->Database(), SelectConta(u"C"));
        l.q.Open();
        if (l.q.Eof()) throw Exception(u"Conta de envio de e-mail não configurada."_s);
        const auto texto = [&](const char* campo) {
            const auto* f = l.q.FindField(QString::fromLatin1(campo));
            return f && !f->IsNull() ? f->AsString().trimmed() : QString();
        };
        remetente = texto("ENVIOEMAILCONTA");
        servidor.host = texto("ENVIOEMAILHOST");
        servidor.user = texto("ENVIOEMAILUSUARIO");
        servidor.password = RevelaSenhaEmail(texto("ENVIOEMAILSENHA"));
        servidor.port = texto("ENVIOEMAILPORTA").toInt();
        servidor.security = mail::SecurityFor(texto("ENVIOEMAILUSASSL") == QLatin1String("S"),
                                                   texto("ENVIOEMAILUSATLS") == QLatin1String("S"));
    }
    if (remetente.isEmpty() || servidor.host.isEmpty())
        throw Exception(u"Conta de envio de e-mail não configurada."_s);
    // The envelope's sender is the account's, whatever the client wrote; the recipients and the
    // composed message are the user's.
    mail::MailMessage envelope;
    envelope.fromAddress = remetente;
    envelope.to = pedido[1].toStringList();
    envelope.cc = pedido[2].toStringList();
    envelope.bcc = pedido[3].toStringList();
    mail::SendComposed(servidor, envelope, pedido[4].toByteArray());
    return true;
}

int TProviderContaEmail::ApplyUpdates(const QByteArray&, int, QList<TApplyError>&) {
    throw Exception(u"Este provedor não grava alterações."_s);
}

QString LeituraBancoNaoAberta(const EDatabaseError& erro) {
    return QString::fromUtf16(kBancoDadosNaoAberto) + u" para as consultas: "_s +
           MotivoBancoNaoAberto(erro,
                                u"o usuário de leitura %1 ou a sua senha foram recusados (chave "
                                "SenhaLeitura da seção [Server] de ServerLumetra.ini; num servidor "
                                "Firebird, o usuário precisa existir nele)"_s.arg(UsuarioLeituraBanco())) +
           u'.';
}

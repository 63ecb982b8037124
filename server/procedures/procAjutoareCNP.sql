-- The aids of one person in one month, by personal numeric code (the
-- layout of procAjutoare).
--@denLuna varchar(8)
--@denCNP varchar(13)
SELECT Cod AS COD, Numtitaj, CNP, Bloc, Strada, Scara, Ap, Persoane, Numar, Telefon, BI_Serie, BI_Numar,
       Camere, Venit_Net, Venit_Pers, Social, Procent, C_Max, Ajutor_Max, Ajutor_Ef, Gcal,
       Cuantum, Bun11, Data11, RBun11, RCuantum, RGcal, RData11, Diferenta
FROM Ajutoare WHERE DenLuna = @denLuna AND CNP = @denCNP
ORDER BY Numtitaj, Cod;

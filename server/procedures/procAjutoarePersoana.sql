-- The aids of the holders whose name begins with the text given, in one
-- month (the layout of procAjutoare); letter case does not count.
--@denLuna varchar(8)
--@denTitular varchar(60)
SELECT Cod AS COD, Numtitaj, CNP, Bloc, Strada, Scara, Ap, Persoane, Numar, Telefon, BI_Serie, BI_Numar,
       Camere, Venit_Net, Venit_Pers, Social, Procent, C_Max, Ajutor_Max, Ajutor_Ef, Gcal,
       Cuantum, Bun11, Data11, RBun11, RCuantum, RGcal, RData11, Diferenta
FROM Ajutoare
WHERE DenLuna = @denLuna AND substr(Numtitaj, 1, length(@denTitular)) = @denTitular COLLATE NOCASE
ORDER BY Numtitaj, Cod;
